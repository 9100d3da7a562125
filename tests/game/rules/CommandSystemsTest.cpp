#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/ScopeGuard.h"
#include "ecs/ReactiveSystem.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/Systems/CheckMoveSystem.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "game/rules/Systems/DestroyEntitySystem.h"
#include "tests/game/rules/BoardTestSupport.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Stands in for the consumers of the board systems: at each run it serves the commands that
// became due and hands each to `consume`, which decides what to do with it. It records the frame
// in which it saw each command.
class Consumer final : public Ecs::ReactiveSystem<GameEntity> {
public:
    Consumer(GameContext& game, std::function<void(GameEntity&)> consume)
        : Ecs::ReactiveSystem<GameEntity>(game.CreateCollector(GameMatcher::Execute())),
          consume_(std::move(consume)) {}

    using Ecs::ReactiveSystem<GameEntity>::Execute;

protected:
    bool Filter(GameEntity& entity) override { return entity.isExecute(); }
    void Execute(const std::vector<GameEntity*>& entities) override {
        for (GameEntity* entity : entities) {
            consume_(*entity);
        }
    }

private:
    std::function<void(GameEntity&)> consume_;
};

// A system that runs a callable at each execute pass.
class Probe final : public Ecs::IExecuteSystem {
public:
    explicit Probe(std::function<void()> run) : run_(std::move(run)) {}
    void Execute() override { run_(); }

private:
    std::function<void()> run_;
};

class CommandSystemsTest : public BoardTestSupport::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        BoardTestSupport::LoadConfig();
    }

    // The frame loop: command timers, move check, then whatever the test adds, then destruction.
    void Run(std::function<void(GameEntity&)> consume,
             std::vector<std::unique_ptr<Ecs::ISystem>> middle = {}) {
        std::vector<std::unique_ptr<Ecs::ISystem>> s;
        s.push_back(std::make_unique<CommandExecuteSystem>(contexts()));
        auto check = std::make_unique<CheckMoveSystem>(contexts());
        checkMove = check.get();
        s.push_back(std::move(check));
        for (auto& m : middle) {
            s.push_back(std::move(m));
        }
        s.push_back(std::make_unique<Consumer>(game(), std::move(consume)));
        s.push_back(std::make_unique<DestroyEntitySystem>(contexts()));
        UseSystems(std::move(s));
    }

    GameEntity* Session(bool scorable = true) {
        GameEntity* session = game().SetGameSession(std::make_shared<GameSessionData>());
        session->isScorable(scorable);
        return session;
    }

    // A timed command whose consumer only flags it Destroyed.
    GameEntity* Timed(float seconds) {
        GameEntity* block = game().CreateEntity();
        BoardUtils::AddRemoveBlockCommand(game(), block, seconds);
        const auto commands = game().GetEntities(GameMatcher::RemoveBlockCommand()).ToVector();
        for (GameEntity* c : commands) {
            if (c->removeBlockCommand().entity == block) {
                return c;
            }
        }
        return nullptr;
    }

    // The frames in which a check board command was made.
    void WatchChecks() {
        checkFrames.clear();
        checkWatch = game()
                         .GetGroup(GameMatcher::CheckBoardCommand())
                         .group()
                         .OnEntityAdded.Add([this](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) {
                             checkFrames.push_back(Engine::Time::frameCount());
                         });
        refillWatch = game()
                          .GetGroup(GameMatcher::CreateNewPiecesCommand())
                          .group()
                          .OnEntityAdded.Add([this](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) {
                              refillFrames.push_back(Engine::Time::frameCount());
                          });
        watching = true;
    }
    void TearDown() override {
        if (watching) {
            (void)game().GetGroup(GameMatcher::CheckBoardCommand()).group().OnEntityAdded.Remove(checkWatch);
            (void)game()
                .GetGroup(GameMatcher::CreateNewPiecesCommand())
                .group()
                .OnEntityAdded.Remove(refillWatch);
        }
        BoardTest::TearDown();
    }

    // Consumes every command the usual ways: the check and the refill are destroyed at once,
    // the others flagged Destroyed for the end of the frame.
    static void ConsumeAll(GameEntity& command) {
        if (command.isCheckBoardCommand() || command.isCreateNewPiecesCommand()) {
            command.Destroy();
        } else {
            command.isDestroyed(true);
        }
    }

    CheckMoveSystem* checkMove = nullptr;
    std::vector<int> checkFrames;
    std::vector<int> refillFrames;
    Ecs::HandlerId checkWatch = 0;
    Ecs::HandlerId refillWatch = 0;
    bool watching = false;
};

// The pass in which a command made before the first pass becomes due, for chosen frame times
// (binary fractions, so that the sums are exact) and time scales.
struct DueCase {
    const char* name;
    float timer;
    std::vector<float> frames;
    float timeScale;
    int duePass;  // 1-based; 0 for never within the frames
};

class CommandDueTest : public CommandSystemsTest, public ::testing::WithParamInterface<DueCase> {};

TEST_P(CommandDueTest, ACommandIsDueInThePassItsTimeRunsOut) {
    const DueCase& c = GetParam();
    std::vector<int> seen;
    int pass = 0;
    Run([&](GameEntity& command) {
        seen.push_back(pass);
        EXPECT_FALSE(command.hasExecuteTimer());
        command.isDestroyed(true);
    });
    player->timeScale(c.timeScale);
    GameEntity* command = Timed(c.timer);
    ASSERT_NE(command, nullptr);
    for (float seconds : c.frames) {
        ++pass;
        Frame(seconds);
    }
    if (c.duePass == 0) {
        EXPECT_THAT(seen, IsEmpty());
        EXPECT_TRUE(command->hasExecuteTimer());
    } else {
        EXPECT_THAT(seen, ElementsAre(c.duePass));
        EXPECT_FALSE(command->isEnabled());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Timers, CommandDueTest,
    ::testing::Values(DueCase{"zero", 0.0f, {0.125f, 0.125f, 0.125f}, 1.0f, 1},
                      DueCase{"zero_while_paused", 0.0f, {0.125f, 0.125f}, 0.0f, 1},
                      DueCase{"negative", -1.0f, {0.125f, 0.125f}, 1.0f, 1},
                      DueCase{"exact_sum", 0.5f, {0.25f, 0.25f, 0.25f}, 1.0f, 2},
                      DueCase{"remainder_left", 0.625f, {0.25f, 0.25f, 0.25f, 0.25f}, 1.0f, 3},
                      DueCase{"uneven_frames", 0.5f, {0.0625f, 0.375f, 0.125f, 0.125f}, 1.0f, 3},
                      DueCase{"half_speed", 0.25f, {0.125f, 0.125f, 0.125f, 0.125f}, 0.5f, 4},
                      DueCase{"one_long_frame", 10.0f, {20.0f, 0.125f}, 1.0f, 1},
                      DueCase{"paused", 0.25f, {0.125f, 0.125f, 0.125f}, 0.0f, 0}),
    [](const ::testing::TestParamInfo<DueCase>& info) { return std::string(info.param.name); });

TEST_F(CommandSystemsTest, ACommandMadeDuringAPassIsDueInTheNextOne) {
    std::vector<int> seen;
    bool made = false;
    std::vector<std::unique_ptr<Ecs::ISystem>> middle;
    // Runs after the timers, as a consumer making a follow-up command does.
    middle.push_back(std::make_unique<Probe>([&] {
        if (!made) {
            made = true;
            BoardUtils::AddPlacePieceCommand(game(), nullptr);
        }
    }));
    Run(
        [&](GameEntity& command) {
            seen.push_back(Engine::Time::frameCount());
            command.isDestroyed(true);
        },
        std::move(middle));
    Frame(0.125f);
    EXPECT_THAT(seen, IsEmpty());
    ASSERT_TRUE(game().hasPlacePieceCommand());
    Frame(0.125f);
    EXPECT_THAT(seen, ElementsAre(2));
    Frame(0.125f);
    EXPECT_FALSE(game().hasPlacePieceCommand());
}

TEST_F(CommandSystemsTest, TheTimerCountsDownInPlaceAndTheDueLineNamesTheComponents) {
    Run([](GameEntity&) {});
    GameEntity* command = Timed(0.5f);
    int replaced = 0;
    const Ecs::HandlerId id =
        game()
            .GetGroup(GameMatcher::ExecuteTimer())
            .group()
            .OnEntityAdded.Add([&replaced](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { ++replaced; });
    const Base::ScopeGuard unwatch(
        [&] { (void)game().GetGroup(GameMatcher::ExecuteTimer()).group().OnEntityAdded.Remove(id); });
    Frame(0.125f);
    EXPECT_FLOAT_EQ(command->executeTimer().value, 0.375f);
    EXPECT_EQ(replaced, 0);

    Dbg::isLoggable = true;
    const Base::ScopeGuard off([] { Dbg::isLoggable = false; });
    Frame(0.5f);
    ASSERT_TRUE(command->isExecute());
    EXPECT_THAT(
        capture->Sink().Lines(Engine::LogType::Log),
        ElementsAre(AllOf(HasSubstr("Running 2 ExecuteComponent RemoveBlockCommand "), HasSubstr("00BFFF"))));
}

// One drop: its commands come in a burst, its animations run after them; the move check issues
// exactly one board check, in the first frame with nothing pending and nothing animating.
TEST_F(CommandSystemsTest, OneBoardCheckFollowsEachBurst) {
    WatchChecks();
    Run(ConsumeAll);
    Session();
    AnimationEntity* shrink = nullptr;

    struct Step {
        std::function<void()> before;
        bool latch;  // after the frame
    };
    const std::vector<Step> script{
        {[] {}, false},  // 1: nothing pending
        {[&] {           // 2: the burst: one due now, one later
             (void)Timed(0.0f);
             (void)Timed(0.25f);
         },
         true},
        {[] {}, true},  // 3: the later one is due
        {[&] {          // 4: its animation starts
             shrink = animation().CreateEntity();
             shrink->AddAnimation(nullptr, 1.0f, 0.0f, false, nullptr, "default");
         },
         true},
        {[] {}, true},                         // 5: still animating
        {[&] { shrink->Destroy(); }, false},   // 6: settled: the check
        {[] {}, false},                        // 7: the check's own command is not pending
        {[] {}, false},                        // 8
        {[&] { (void)Timed(0.125f); }, true},  // 9: a second burst
        {[] {}, false},                        // 10: its check (the command went last frame)
    };
    for (std::size_t i = 0; i < script.size(); ++i) {
        script[i].before();
        Frame(0.125f);
        EXPECT_EQ(checkMove->canCheckBoard(), script[i].latch) << "frame " << i + 1;
    }
    EXPECT_THAT(checkFrames, ElementsAre(6, 10));
    EXPECT_THAT(refillFrames, IsEmpty());  // no tray
    // The check runs (and goes) in the next frame, and nothing follows it.
    Frame(0.125f);
    Frame(0.125f);
    EXPECT_FALSE(game().isCheckBoardCommand());
    EXPECT_THAT(checkFrames, ElementsAre(6, 10));
}

TEST_F(CommandSystemsTest, WithoutASessionTheLatchIsClearedAndNothingIsIssued) {
    WatchChecks();
    Run(ConsumeAll);
    (void)factory().CreatePieceTray();  // empty
    Session();
    GameEntity* pending = Timed(10.0f);
    Frame(0.125f);
    EXPECT_TRUE(checkMove->canCheckBoard());

    game().RemoveGameSession();
    pending->Destroy();
    Frame(0.125f);
    EXPECT_FALSE(checkMove->canCheckBoard());
    Frame(0.125f);
    EXPECT_THAT(checkFrames, IsEmpty());
    EXPECT_THAT(refillFrames, IsEmpty());

    // A new session starts with a clear latch: no leftover check, only the empty tray's refill.
    Session();
    Frame(0.125f);
    EXPECT_THAT(checkFrames, IsEmpty());
    EXPECT_THAT(refillFrames, ElementsAre(4));
}

// After the last command of a drop, the check and the empty tray's refill come in the same frame;
// the refill's own command sets the latch again, so a second check follows it.
TEST_F(CommandSystemsTest, AnEmptyTrayIsRefilledBesideTheBoardCheck) {
    WatchChecks();
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece = game().CreateEntity();
    tray->grid().array(1, 0) = piece;
    Run([&](GameEntity& command) {
        if (command.isCreateNewPiecesCommand()) {
            tray->grid().array(0, 0) = piece;  // the refill fills the tray
        }
        ConsumeAll(command);
    });
    Session();
    (void)Timed(0.0f);
    Frame(0.125f);  // 1: the drop's command runs; the placed piece has left the tray
    tray->grid().array(1, 0) = nullptr;
    Frame(0.125f);  // 2: settled: check and refill
    EXPECT_THAT(checkFrames, ElementsAre(2));
    EXPECT_THAT(refillFrames, ElementsAre(2));
    Frame(0.125f);  // 3: the refill runs and sets the latch
    EXPECT_TRUE(checkMove->canCheckBoard());
    Frame(0.125f);  // 4: the second check; the tray holds a piece, so no refill
    Frame(0.125f);
    EXPECT_THAT(checkFrames, ElementsAre(2, 4));
    EXPECT_THAT(refillFrames, ElementsAre(2));
}

TEST_F(CommandSystemsTest, WhileARefillIsPendingNoSecondOneIsIssued) {
    WatchChecks();
    (void)factory().CreatePieceTray();
    // The refill's consumer is slow: the test takes the command away itself.
    Run([](GameEntity& command) {
        if (!command.isCreateNewPiecesCommand()) {
            ConsumeAll(command);
        }
    });
    Session();
    for (int i = 0; i < 4; ++i) {
        Frame(0.125f);
    }
    EXPECT_THAT(refillFrames, ElementsAre(1));
    game().createNewPiecesCommandEntity()->Destroy();
    Frame(0.125f);  // the tray is still empty: the tray check asks again, beside the board check
    EXPECT_THAT(refillFrames, ElementsAre(1, 5));
    EXPECT_THAT(checkFrames, ElementsAre(5));
}

TEST_F(CommandSystemsTest, TheSessionTurnsScorableOnceSettledAndCountsItsDuration) {
    Run(ConsumeAll);
    GameEntity* session = Session(false);
    player->timeScale(0.5f);
    (void)Timed(0.0f);
    Frame(0.25f);
    EXPECT_FALSE(session->isScorable());
    AnimationEntity* running = animation().CreateEntity();
    running->AddAnimation(nullptr, 1.0f, 0.0f, false, nullptr, "default");
    Frame(0.25f);
    EXPECT_FALSE(session->isScorable());
    running->Destroy();
    Frame(0.25f);
    EXPECT_TRUE(session->isScorable());
    EXPECT_FLOAT_EQ(session->gameSession().data->duration, 0.375f);
}

TEST_F(CommandSystemsTest, FlaggedEntitiesGoAtTheEndOfTheFrame) {
    GameEntity* doomed = game().CreateEntity();
    GameEntity* spared = game().CreateEntity();
    GameEntity* twice = game().CreateEntity();
    bool aliveBeforeTheEnd = false;
    std::vector<std::unique_ptr<Ecs::ISystem>> middle;
    middle.push_back(std::make_unique<Probe>([&] {
        doomed->isDestroyed(true);
        spared->isDestroyed(true);
        spared->isDestroyed(false);
        twice->isDestroyed(true);
        twice->Destroy();  // someone else got there first
    }));
    middle.push_back(std::make_unique<Probe>([&] { aliveBeforeTheEnd = doomed->isEnabled(); }));
    Run([](GameEntity&) {}, std::move(middle));
    const int before = game().count();
    Frame(0.125f);
    EXPECT_TRUE(aliveBeforeTheEnd);
    EXPECT_FALSE(doomed->isEnabled());
    EXPECT_TRUE(spared->isEnabled());
    EXPECT_EQ(game().count(), before - 2);
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(CommandSystemsTest, TheTearDownDestroysEveryEntityWithAView) {
    DestroyEntitySystem system(contexts());
    GameEntity* viewed = game().CreateEntity();
    viewed->AddView(BehaviourRef());
    GameEntity* plain = game().CreateEntity();
    system.TearDown();
    EXPECT_FALSE(viewed->isEnabled());
    EXPECT_TRUE(plain->isEnabled());
}

// Frames of the soak; TESSARA_SOAK_FRAMES overrides the default.
int SoakFrames() {
    if (const char* text = std::getenv("TESSARA_SOAK_FRAMES")) {
        const int frames = std::atoi(text);
        if (frames > 0) {
            return frames;
        }
    }
    return 100000;
}

// Random frame times, commands of every timed kind made all the time, entities destroyed by flag
// and at once, blocks gone before their command runs, animations that come and go and a tray that
// empties: afterwards nothing is pending, every entity made is gone and nothing was logged.
TEST_F(CommandSystemsTest, SoakLeavesNothingBehind) {
    std::mt19937 random(20261228u);
    auto chance = [&random](double p) {
        return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
    };
    auto seconds = [&random](float most) {
        return std::uniform_real_distribution<float>(0.0f, most)(random);
    };
    const int startCount = game().count();
    const int startAnimations = animation().count();

    GameEntity* tray = factory().CreatePieceTray();
    GameEntityRef piece;
    std::vector<GameEntityRef> loose;  // blocks and scenery, destroyed at random
    std::vector<AnimationEntity*> running;
    bool making = true;
    int checks = 0;
    int refills = 0;
    Run([&](GameEntity& command) {
        if (command.isCheckBoardCommand()) {
            ++checks;
            command.Destroy();
        } else if (command.isCreateNewPiecesCommand()) {
            ++refills;
            if (making && !piece) {
                piece = game().CreateEntity();
                tray->grid().array(0, 0) = piece;
            }
            command.isDestroyed(true);
        } else if (command.hasRemoveBlockCommand()) {
            if (GameEntity* block = command.removeBlockCommand().entity.Get()) {
                block->isDestroyed(true);
            }
            command.isDestroyed(true);
        } else if (command.hasPlaceBlocksCommand()) {
            for (const GameEntityRef& block : command.placeBlocksCommand().list) {
                if (block) {
                    BoardUtils::AddRemoveBlockCommand(game(), block.Get(), seconds(0.2f));
                }
            }
            game().RemovePlaceBlocksCommand();
        } else if (command.hasDamageBlocksCommand()) {
            command.isDestroyed(true);
        } else {
            command.isDestroyed(true);
        }
    });
    Session();

    auto block = [&] {
        GameEntity* b = game().CreateEntity();
        b->isBlock(true);
        loose.push_back(b);
        return b;
    };
    const int frames = SoakFrames();
    for (int frame = 0; frame < frames; ++frame) {
        if (chance(0.2)) {
            BoardUtils::AddRemoveBlockCommand(game(), block(), seconds(0.5f));
        }
        if (chance(0.05)) {
            BoardUtils::AddPlaceBlocksCommand(game(), {block(), block()}, 0.15f);
        }
        if (chance(0.05)) {
            BoardUtils::AddDamageBlocksCommand(game(), {block()}, seconds(0.1f));
        }
        if (chance(0.02) && !game().hasControlPlacePieceCommand()) {
            BoardUtils::AddControlPlacePieceCommand(game(), piece.Get());
        }
        if (chance(0.1) && !loose.empty()) {
            // A block or scenery entity goes, flagged or at once; its command may still be pending.
            const std::size_t i = std::uniform_int_distribution<std::size_t>(0, loose.size() - 1)(random);
            GameEntity* e = loose[i].Get();
            loose[i] = loose.back();
            loose.pop_back();
            if (e != nullptr) {
                if (chance(0.5)) {
                    e->isDestroyed(true);
                } else {
                    e->Destroy();
                }
            }
        }
        if (chance(0.03)) {
            AnimationEntity* a = animation().CreateEntity();
            a->AddAnimation(nullptr, 0.5f, 0.0f, false, nullptr, "default");
            running.push_back(a);
        }
        if (chance(0.05) && !running.empty()) {
            running.front()->Destroy();
            running.erase(running.begin());
        }
        if (piece && chance(0.01)) {
            tray->grid().array(0, 0) = nullptr;  // the piece was placed
            piece->isDestroyed(true);
            piece = nullptr;
        }
        if (chance(0.01)) {
            player->timeScale(
                chance(0.5) ? 1.0f
                            : static_cast<float>(std::uniform_int_distribution<int>(0, 4)(random)) / 2.0f);
        }
        Frame(chance(0.05) ? 0.0f : seconds(0.1f));
    }

    // Wind down: nothing new, time running, animations over.
    making = false;
    player->timeScale(1.0f);
    for (AnimationEntity* a : running) {
        a->Destroy();
    }
    running.clear();
    if (piece) {
        piece->isDestroyed(true);
    }
    tray->grid().array(0, 0) = nullptr;
    auto pending = [&] {
        return game()
            .GetEntities(GameMatcher::AnyOf({GameMatcher::Execute(), GameMatcher::ExecuteTimer()}))
            .size();
    };
    tray->Destroy();  // no more refills
    for (int i = 0; i < 200 && (pending() > 0 || checkMove->canCheckBoard()); ++i) {
        Frame(0.05f);
    }
    Frame(0.05f);
    EXPECT_EQ(pending(), 0u);
    EXPECT_FALSE(checkMove->canCheckBoard());
    EXPECT_GT(checks, 0);
    EXPECT_GT(refills, 0);

    for (const GameEntityRef& e : loose) {
        if (e) {
            e->Destroy();
        }
    }
    game().RemoveGameSession();
    EXPECT_EQ(game().count(), startCount);
    EXPECT_EQ(animation().count(), startAnimations);
    EXPECT_THAT(Errors(), IsEmpty());
    EXPECT_THAT(capture->Sink().Lines(Engine::LogType::Exception), IsEmpty());
    EXPECT_THAT(capture->Sink().Lines(Engine::LogType::Warning), IsEmpty());
}

}  // namespace
