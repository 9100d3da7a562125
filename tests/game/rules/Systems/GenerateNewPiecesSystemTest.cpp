// The tray refill: which piece and colours each slot gets, the one-shot predefined list, the
// fly-in, and the refill inside the running game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "game/model/Animation/AnimationEntity.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Player/PlayerEntity.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Constants.h"
#include "game/rules/Systems/CheckMoveSystem.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "game/rules/Systems/DestroyEntitySystem.h"
#include "game/rules/Systems/GenerateNewPiecesSystem.h"
#include "tests/game/rules/BoardTestSupport.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using ::testing::ElementsAre;
using ::testing::UnorderedElementsAre;

// Three pieces: the line's weight drops to 0 from score 100 on, the square's map is stored with
// its thresholds out of order, the corner has an empty map. The line's pool holds two colours for
// its three blocks.
constexpr const char* kLevels = R"({
    "lvl": {"PieceWeights": {"pieces": ["piece_line_3", "piece_square_4", "piece_corner_3"],
                             "weights": [{"0": 1, "100": 0}, {"50": 2, "10": 5}, {}],
                             "colors": [{"1": 1, "2": 1}, {"7": 4}, {"3": 3}]}},
    "lvl_zero": {"PieceWeights": {"pieces": ["piece_line_3", "piece_square_4", "piece_corner_3"],
                                  "weights": [{"0": 0}, {"0": 0}, {"0": 0}],
                                  "colors": [{"1": 3}, {"2": 4}, {"3": 3}]}},
    "lvl_short": {"PieceWeights": {"pieces": ["piece_line_3", "piece_square_4"],
                                   "weights": [{"0": 3}], "colors": [{"1": 3}]}},
    "lvl_none": {"PieceWeights": {"pieces": [], "weights": [], "colors": []}}
})";

class GenerateNewPiecesTest : public BoardTestSupport::BoardTest {
protected:
    void SetUp() override {
        BoardTest::SetUp();
        BoardTestSupport::LoadConfig();
        ConfigManager::LoadFromText("Data/Levels", kLevels);
        Engine::Screen::SetSize(1080, 1920);
        Engine::Random::InitState(7);
    }

    GameEntity* Session(const std::string& levelId, std::int64_t score) {
        auto data = std::make_shared<GameSessionData>();
        data->levelId = levelId;
        GameEntity* session = game().SetGameSession(data);
        session->AddScore(score);
        return session;
    }
    // The refill system alone (its steps are called directly).
    GenerateNewPiecesSystem& Generator() {
        if (!generator) {
            generator = std::make_unique<GenerateNewPiecesSystem>(contexts());
        }
        return *generator;
    }
    // The command pipeline's systems and the refill, in the frame's order.
    void UseRefillFrame() {
        std::vector<std::unique_ptr<Ecs::ISystem>> members;
        members.push_back(std::make_unique<CommandExecuteSystem>(contexts()));
        members.push_back(std::make_unique<CheckMoveSystem>(contexts()));
        members.push_back(std::make_unique<GenerateNewPiecesSystem>(contexts()));
        members.push_back(std::make_unique<DestroyEntitySystem>(contexts()));
        UseSystems(std::move(members));
    }
    void TearDown() override {
        generator.reset();
        BoardTest::TearDown();
    }
    static std::vector<int> Colors(GameEntity* piece) {
        std::vector<int> colors;
        const auto& cells = piece->grid().array;
        for (int x = 0; x < cells.width(); ++x) {
            for (int y = 0; y < cells.height(); ++y) {
                if (GameEntity* cell = cells(x, y).Get()) {
                    colors.push_back(cell->blockColor().index);
                }
            }
        }
        return colors;
    }
    int ColorErrors() {
        const auto errors = Errors();
        return static_cast<int>(
            std::count(errors.begin(), errors.end(), "There is no enough colors on color pool"));
    }

    std::unique_ptr<GenerateNewPiecesSystem> generator;
};

TEST_F(GenerateNewPiecesTest, EachWeightMapIsAStepFunctionOfTheScoreReadInStoredOrder) {
    struct Case {
        const char* level;
        std::int64_t score;
        std::vector<float> weights;
    };
    const std::vector<Case> cases{
        // Below every threshold of the square's map: its first entry.
        {"lvl", 0, {1, 2, 0}},
        {"lvl", 30, {1, 2, 0}},
        // 50 is reached and then 10: the value last read wins.
        {"lvl", 60, {1, 5, 0}},
        {"lvl", 100, {0, 5, 0}},
        {"lvl", -5, {1, 2, 0}},
        // One map for two pieces: the second piece weighs 0.
        {"lvl_short", 0, {3, 0}},
        {"lvl_none", 0, {}},
    };
    for (const Case& c : cases) {
        GameEntity* session = Session(c.level, c.score);
        EXPECT_EQ(Generator().GetWeights(), c.weights) << c.level << " at " << c.score;
        session->Destroy();
    }
}

TEST_F(GenerateNewPiecesTest, TheDrawFollowsTheWeightsAndFallsBackToTheLastPiece) {
    auto drawMany = [this](const std::string& level, std::int64_t score) {
        GameEntity* session = Session(level, score);
        std::map<std::string, int> counts;
        for (int i = 0; i < 300; ++i) {
            ++counts[Generator().GetRandomPiece()];
        }
        session->Destroy();
        return counts;
    };
    const auto below = drawMany("lvl", 0);
    EXPECT_GT(below.at("piece_line_3"), 50);
    EXPECT_GT(below.at("piece_square_4"), 150);
    const auto from100 = drawMany("lvl", 100);
    EXPECT_EQ(from100.count("piece_line_3"), 0u) << "weight 0 from score 100 on";
    EXPECT_EQ(from100.at("piece_square_4"), 300);
    EXPECT_EQ(drawMany("lvl_zero", 0), (std::map<std::string, int>{{"piece_corner_3", 300}}))
        << "all weights 0: the last piece";

    Session("lvl_none", 0);
    EXPECT_EQ(Generator().GetRandomPiece(), "");
    EXPECT_THAT(Errors(), ElementsAre("The running level has no pieces to draw from"));
}

TEST_F(GenerateNewPiecesTest, ColoursComeWithoutReplacementFromThePiecesOwnPool) {
    Session("lvl", 0);
    // Four blocks from a pool of four 7s.
    EXPECT_EQ(Generator().GetRandomBlockColors("piece_square_4"), (std::vector<int>{7, 7, 7, 7}));
    EXPECT_EQ(ColorErrors(), 0);

    // Three blocks from {1: 1, 2: 1}: both colours in either order, then 0 with the error line.
    std::map<int, int> firstColours;
    for (int i = 0; i < 40; ++i) {
        const std::vector<int> colors = Generator().GetRandomBlockColors("piece_line_3");
        ASSERT_EQ(colors.size(), 3u);
        EXPECT_THAT(std::vector<int>(colors.begin(), colors.begin() + 2), UnorderedElementsAre(1, 2));
        EXPECT_EQ(colors[2], 0);
        ++firstColours[colors[0]];
    }
    EXPECT_EQ(firstColours.size(), 2u) << "the order is drawn";
    EXPECT_EQ(ColorErrors(), 40);

    // A piece the level does not list takes the first piece's pool.
    const std::vector<int> nine = Generator().GetRandomBlockColors("piece_square_9");
    ASSERT_EQ(nine.size(), 9u);
    EXPECT_THAT(std::vector<int>(nine.begin(), nine.begin() + 2), UnorderedElementsAre(1, 2));
    EXPECT_EQ(std::count(nine.begin(), nine.end(), 0), 7);
    EXPECT_EQ(ColorErrors(), 47);
}

TEST_F(GenerateNewPiecesTest, APredefinedListServesOneRefillAndTheNextWaitsForAnEmptyTray) {
    auto* camera = Engine::Scene::Create<Engine::Camera>("cam");
    camera->gameObject()->tag(Engine::Camera::kMainCameraTag);
    camera->transform()->position({0, 0, -10});
    camera->orthographicSize(10);  // the right edge at x 5.625 on 1080 x 1920

    Session("lvl", 0);
    (void)factory().CreateBoard({10, 10}, nullptr);
    GameEntity* tray = factory().CreatePieceTray();
    tray->AddPredefinedTray(std::vector<std::optional<PieceBlock>>{
        PieceBlock{"piece_line_3", {2, 3, 1}, 1}, std::nullopt,
        PieceBlock{Constants::Game::PREDEFINED_PIECE_TRAY__VALID, {}, 0}});
    UseRefillFrame();

    Frame(1.0f / 60);  // the move check asks for a refill
    Frame(1.0f / 60);  // the refill runs
    const auto& slots = tray->grid().array;
    GameEntity* first = slots(0, 0).Get();
    GameEntity* third = slots(2, 0).Get();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(third, nullptr);
    EXPECT_FALSE(slots(1, 0)) << "an empty entry leaves its slot empty";
    EXPECT_FALSE(tray->hasPredefinedTray());
    EXPECT_EQ(first->piece().pieceId, "piece_line_3");
    EXPECT_EQ(first->pieceRotation().value, 1);
    EXPECT_EQ(Colors(first), (std::vector<int>{2, 3, 1}));
    EXPECT_THAT((std::vector<std::string>{"piece_line_3", "piece_square_4", "piece_corner_3"}),
                ::testing::Contains(third->piece().pieceId));
    EXPECT_EQ(game().GetGroup(GameMatcher::CreateNewPiecesCommand()).count(), 0)
        << "destroyed at the frame's end";
    EXPECT_EQ(contexts().player().GetGroup(PlayerMatcher::SaveLevelCommand()).count(), 1);

    // Both new pieces start twice the right edge's world x to the right of their slot and tween
    // back over 0.3 s.
    int moves = 0;
    for (AnimationEntity* a : animation().GetEntities(AnimationMatcher::TransformAnimation())) {
        GameEntity* piece = a->animation().entity.Get();
        ASSERT_TRUE(piece == first || piece == third);
        EXPECT_FLOAT_EQ(a->transformAnimation().start.x - a->transformAnimation().target.x, 11.25f);
        EXPECT_EQ(a->transformAnimation().start, piece->position().value);
        EXPECT_FLOAT_EQ(a->animation().duration, 0.3f);
        EXPECT_EQ(a->transformAnimation().easeType, Easing::Functions::QuarticEaseOut);
        EXPECT_EQ(a->animation().branch, "default");
        ++moves;
    }
    EXPECT_EQ(moves, 2);

    // With one piece left no refill comes; once it is gone the weights fill all three slots.
    first->Destroy();
    Frame(1.0f / 60);
    Frame(1.0f / 60);
    EXPECT_FALSE(slots(0, 0));
    third->Destroy();
    Frame(1.0f / 60);
    Frame(1.0f / 60);
    EXPECT_TRUE(slots(0, 0) && slots(1, 0) && slots(2, 0));
}

TEST_F(GenerateNewPiecesTest, SlotsTheLevelCannotServeStayEmptyAndAValidEntryWithoutAFitIsDrawnByWeight) {
    // A full board: no piece fits, the "valid" entry still gets a piece by weight; an unknown id
    // leaves its slot empty.
    Session("lvl", 100);
    GameEntity* board = factory().CreateBoard({2, 2}, nullptr);
    for (int x = 0; x < 2; ++x) {
        for (int y = 0; y < 2; ++y) {
            (void)factory().CreateBlock(board, "normal_block", {x, y}, 1);
        }
    }
    GameEntity* tray = factory().CreatePieceTray();
    tray->AddPredefinedTray(std::vector<std::optional<PieceBlock>>{
        PieceBlock{Constants::Game::PREDEFINED_PIECE_TRAY__VALID, {}, 0}, PieceBlock{"no_such_piece", {}, 0},
        PieceBlock{Constants::Game::PREDEFINED_PIECE_TRAY__RANDOM, {}, 0}});
    Generator().GeneratePieces();
    const auto& slots = tray->grid().array;
    ASSERT_TRUE(slots(0, 0) && slots(2, 0));
    EXPECT_EQ(slots(0, 0)->piece().pieceId, "piece_square_4") << "the only weight above 0 at score 100";
    EXPECT_FALSE(slots(1, 0));

    // A level without pieces: an error line and an empty tray, nothing else.
    for (int x = 0; x < 3; ++x) {
        if (GameEntity* piece = slots(x, 0).Get()) {
            piece->Destroy();
        }
    }
    game().gameSessionEntity()->gameSession().data->levelId = "lvl_none";
    Generator().GeneratePieces();
    EXPECT_FALSE(slots(0, 0) || slots(1, 0) || slots(2, 0));
    EXPECT_EQ(game().GetGroup(GameMatcher::Piece()).count(), 0);
}

// Inside the running game: the refill of an empty tray plays the tray sound, writes the saved
// game and lands every piece on its slot.
TEST(GenerateNewPiecesGameTest, TheGamesRefillPlaysTheSoundSavesAndFliesThePiecesIn) {
    GameTestSupport::GameHarness harness;
    auto audio = std::make_shared<GameTestSupport::FakeAudioService>(
        std::make_shared<GameTestSupport::Journal>(), "audio");
    harness.slots().Audio = [audio] { return audio; };
    ASSERT_TRUE(harness.BootAndStart());
    harness.Step();
    Contexts& contexts = harness.contexts();
    ConfigManager::LoadFile("Data/Levels/default");
    auto data = std::make_shared<GameSessionData>();
    data->levelId = Constants::Game::DEFAULT_LEVEL;
    contexts.game().SetGameSession(data)->AddScore(0);
    (void)EntityService::singleton().CreateBoard({10, 10}, nullptr);
    GameEntity* tray = EntityService::singleton().CreatePieceTray();
    ASSERT_NE(tray, nullptr);
    audio->effects.clear();
    harness.db().Remove(Constants::DBKeys::SAVE_GAME);

    ASSERT_TRUE(harness.StepUntil([&] { return tray->grid().array(2, 0) != nullptr; }, 10));
    EXPECT_THAT(audio->effects, ElementsAre(Constants::Audio::NEW_PIECE_TRAY));
    EXPECT_TRUE(harness.db().HasKey(Constants::DBKeys::SAVE_GAME));

    std::vector<Vector3> starts;
    for (int x = 0; x < 3; ++x) {
        starts.push_back(tray->grid().array(x, 0)->position().value);
    }
    harness.Step(30);
    for (int x = 0; x < 3; ++x) {
        GameEntity* piece = tray->grid().array(x, 0).Get();
        EXPECT_GT(starts[static_cast<std::size_t>(x)].x, piece->position().value.x) << "slot " << x;
        EXPECT_LT(piece->position().value.x, 10.0f) << "slot " << x;
    }
}

}  // namespace
