/*
 * Tests the event systems from two sides. The first test arms one change for each event, runs a
 * single feature over them and compares the calls a recorder noted with the order that feature
 * must keep. The others run a small frame in which changes are collected as they happen and handed
 * to listeners when the systems execute. They pin down what a listener sees when a value changes
 * twice, vanishes again, changes in the middle of a frame, or belongs to an entity that is
 * destroyed. They also fix how often one change is delivered, since some events belong to more
 * than one feature.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Events/ConfigEventSystems.h"
#include "game/model/Events/EventSystems.h"
#include "game/model/Events/GameEventSystems.h"
#include "game/model/Events/PlayerEventSystems.h"
#include "game/model/Events/UiEventSystems.h"
#include "game/model/Feature.h"

namespace {

using Log = std::vector<std::string>;

// Listens to every event and notes each call by the event's name.
class Recorder : public IAngleListener,
                 public ICheckBoardCommandListener,
                 public ICollideListener,
                 public ICollideRemovedListener,
                 public IControlPlacePieceCommandListener,
                 public ICreateNewPiecesCommandListener,
                 public IDamageBlocksCommandListener,
                 public IDestroyedListener,
                 public IExecuteListener,
                 public IExecuteTimerListener,
                 public IGameHealthListener,
                 public IGameScoreListener,
                 public IGameSelectedListener,
                 public IGameSelectedRemovedListener,
                 public IGameVisualListener,
                 public IMecanimListener,
                 public IParentGridListener,
                 public IParentGridRemovedListener,
                 public IPlaceBlocksCommandListener,
                 public IPlacePieceCommandListener,
                 public IPositionListener,
                 public IRemovedFromGridListener,
                 public IScaleListener,
                 public IVideoTutorialListener,
                 public IViewParentListener,
                 public IViewParentRemovedListener,
                 public ILevelScoresListener,
                 public IPlayedLevelsListener,
                 public IPlayerScoreListener,
                 public IPlayerSelectedListener,
                 public IPlayerSelectedRemovedListener,
                 public IThemeListener,
                 public IConfigHealthListener,
                 public IConfigVisualListener,
                 public IButtonActionListener,
                 public IButtonTextListener,
                 public ICloseButtonListener,
                 public IGenericPopupListener,
                 public IInfoImageListener,
                 public IInfoTextListener,
                 public ITitleTextListener {
public:
    Log log;

    void OnAngle(GameEntity&, Vector3) override { log.push_back("Angle"); }
    void OnCheckBoardCommand(GameEntity&) override { log.push_back("CheckBoardCommand"); }
    void OnCollide(GameEntity&) override { log.push_back("Collide"); }
    void OnCollideRemoved(GameEntity&) override { log.push_back("CollideRemoved"); }
    void OnControlPlacePieceCommand(GameEntity&, GameEntityRef) override {
        log.push_back("ControlPlacePieceCommand");
    }
    void OnCreateNewPiecesCommand(GameEntity&) override { log.push_back("CreateNewPiecesCommand"); }
    void OnDamageBlocksCommand(GameEntity&, const std::vector<GameEntityRef>&) override {
        log.push_back("DamageBlocksCommand");
    }
    void OnDestroyed(GameEntity&) override { log.push_back("Destroyed"); }
    void OnExecute(GameEntity&) override { log.push_back("Execute"); }
    void OnExecuteTimer(GameEntity&, float) override { log.push_back("ExecuteTimer"); }
    void OnHealth(GameEntity&, int) override { log.push_back("GameHealth"); }
    void OnScore(GameEntity&, std::int64_t) override { log.push_back("GameScore"); }
    void OnSelected(GameEntity&) override { log.push_back("GameSelected"); }
    void OnSelectedRemoved(GameEntity&) override { log.push_back("GameSelectedRemoved"); }
    void OnVisual(GameEntity&, const std::string&) override { log.push_back("GameVisual"); }
    void OnMecanim(GameEntity&, const std::string&) override { log.push_back("Mecanim"); }
    void OnParentGrid(GameEntity&, GameEntityRef) override { log.push_back("ParentGrid"); }
    void OnParentGridRemoved(GameEntity&) override { log.push_back("ParentGridRemoved"); }
    void OnPlaceBlocksCommand(GameEntity&, const std::vector<GameEntityRef>&) override {
        log.push_back("PlaceBlocksCommand");
    }
    void OnPlacePieceCommand(GameEntity&, GameEntityRef) override { log.push_back("PlacePieceCommand"); }
    void OnPosition(GameEntity&, Vector3) override { log.push_back("Position"); }
    void OnRemovedFromGrid(GameEntity&) override { log.push_back("RemovedFromGrid"); }
    void OnScale(GameEntity&, Vector3) override { log.push_back("Scale"); }
    void OnVideoTutorial(GameEntity&, const std::string&) override { log.push_back("VideoTutorial"); }
    void OnViewParent(GameEntity&, const GameObjectRef&) override { log.push_back("ViewParent"); }
    void OnViewParentRemoved(GameEntity&) override { log.push_back("ViewParentRemoved"); }
    void OnLevelScores(PlayerEntity&, const LevelScoreMap&) override { log.push_back("LevelScores"); }
    void OnPlayedLevels(PlayerEntity&, const PlayedLevelMap&) override { log.push_back("PlayedLevels"); }
    void OnScore(PlayerEntity&, std::int64_t) override { log.push_back("PlayerScore"); }
    void OnSelected(PlayerEntity&) override { log.push_back("PlayerSelected"); }
    void OnSelectedRemoved(PlayerEntity&) override { log.push_back("PlayerSelectedRemoved"); }
    void OnTheme(PlayerEntity&, const std::string&, const std::vector<std::string>&) override {
        log.push_back("Theme");
    }
    void OnHealth(ConfigEntity&, int) override { log.push_back("ConfigHealth"); }
    void OnVisual(ConfigEntity&, const std::string&) override { log.push_back("ConfigVisual"); }
    void OnButtonAction(UiEntity&, const std::function<void()>&) override { log.push_back("ButtonAction"); }
    void OnButtonText(UiEntity&, const std::string&) override { log.push_back("ButtonText"); }
    void OnCloseButton(UiEntity&) override { log.push_back("CloseButton"); }
    void OnGenericPopup(UiEntity&) override { log.push_back("GenericPopup"); }
    void OnInfoImage(UiEntity&, const SpriteRef&) override { log.push_back("InfoImage"); }
    void OnInfoText(UiEntity&, const std::string&) override { log.push_back("InfoText"); }
    void OnTitleText(UiEntity&, const std::string&) override { log.push_back("TitleText"); }
};

// Registers the recorder for each of the 41 events, each on an entity of its own, and returns the
// changes that raise each event once.
std::vector<std::function<void()>> ArmEveryEvent(Contexts& contexts, Recorder& r) {
    // The returned closures hold raw entity pointers and a reference to their context, so the
    // contexts must outlive them. The entities store a pointer to the recorder, which therefore
    // has to exist for as long as the features run.
    GameContext& g = contexts.game();
    PlayerContext& p = contexts.player();
    ConfigContext& c = contexts.config();
    UiContext& u = contexts.ui();
    std::vector<std::function<void()>> fire;

    // Self events: the listener sits on the entity that changes.
    auto self = [](auto* e, auto add, auto change) {
        // The registration runs at once and is not kept; the returned closure holds just the
        // entity and the change to make later.
        add(e);
        return [e, change] { change(e); };
    };
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddAngleListener(&r); },
        [](GameEntity* e) { e->AddAngle({}); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddCollideListener(&r); },
        [](GameEntity* e) { e->canCollide(true); }));
    // The flag is set while arming, so that clearing it later is a real removal. Setting it is
    // itself a change that a Collide system records, which is one reason the caller discards what
    // was collected during arming. No Collide listener sits on this entity, so its removal adds a
    // single entry to the log.
    fire.push_back(self(
        g.CreateEntity(),
        [&](GameEntity* e) {
            e->canCollide(true);
            e->AddCollideRemovedListener(&r);
        },
        [](GameEntity* e) { e->canCollide(false); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddDestroyedListener(&r); },
        [](GameEntity* e) { e->isDestroyed(true); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddGameHealthListener(&r); },
        [](GameEntity* e) { e->AddHealth(1); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddGameSelectedListener(&r); },
        [](GameEntity* e) { e->isSelected(true); }));
    // As with the collide flag, the entity must be selected beforehand, or clearing the flag would
    // change nothing and raise no event.
    fire.push_back(self(
        g.CreateEntity(),
        [&](GameEntity* e) {
            e->isSelected(true);
            e->AddGameSelectedRemovedListener(&r);
        },
        [](GameEntity* e) { e->isSelected(false); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddGameVisualListener(&r); },
        [](GameEntity* e) { e->AddVisual("v"); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddMecanimListener(&r); },
        [](GameEntity* e) { e->AddMecanim("k"); }));
    // Null is an ordinary value here: the event depends on the component being present, not on
    // what it points to.
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddParentGridListener(&r); },
        [](GameEntity* e) { e->AddParentGrid(nullptr); }));
    // The component has to exist before it can be removed, so it is added while arming and taken
    // away when the change fires.
    fire.push_back(self(
        g.CreateEntity(),
        [&](GameEntity* e) {
            e->AddParentGrid(nullptr);
            e->AddParentGridRemovedListener(&r);
        },
        [](GameEntity* e) { e->RemoveParentGrid(); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddPositionListener(&r); },
        [](GameEntity* e) { e->AddPosition({}); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddRemovedFromGridListener(&r); },
        [](GameEntity* e) { e->isRemovedFromGrid(true); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddScaleListener(&r); },
        [](GameEntity* e) { e->AddScale({}); }));
    fire.push_back(self(
        g.CreateEntity(), [&](GameEntity* e) { e->AddViewParentListener(&r); },
        [](GameEntity* e) { e->AddViewParent({}); }));
    fire.push_back(self(
        g.CreateEntity(),
        [&](GameEntity* e) {
            e->AddViewParent({});
            e->AddViewParentRemovedListener(&r);
        },
        [](GameEntity* e) { e->RemoveViewParent(); }));
    fire.push_back(self(
        p.CreateEntity(), [&](PlayerEntity* e) { e->AddPlayerSelectedListener(&r); },
        [](PlayerEntity* e) { e->isSelected(true); }));
    fire.push_back(self(
        p.CreateEntity(),
        [&](PlayerEntity* e) {
            e->isSelected(true);
            e->AddPlayerSelectedRemovedListener(&r);
        },
        [](PlayerEntity* e) { e->isSelected(false); }));
    // Game and config entities share the callback names OnHealth and OnVisual. The recorder tells
    // them apart by the entity type of the overload, so this change must log ConfigHealth and not
    // GameHealth.
    fire.push_back(self(
        c.CreateEntity(), [&](ConfigEntity* e) { e->AddConfigHealthListener(&r); },
        [](ConfigEntity* e) { e->AddHealth(1); }));
    fire.push_back(self(
        c.CreateEntity(), [&](ConfigEntity* e) { e->AddConfigVisualListener(&r); },
        [](ConfigEntity* e) { e->AddVisual("p"); }));
    // The action is an empty function. That does no harm because the recorder ignores the values
    // it is given and does not call it.
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddButtonActionListener(&r); },
        [](UiEntity* e) { e->AddButtonAction({}); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddButtonTextListener(&r); },
        [](UiEntity* e) { e->AddButtonText("b"); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddCloseButtonListener(&r); },
        [](UiEntity* e) { e->isCloseButton(true); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddGenericPopupListener(&r); },
        [](UiEntity* e) { e->isGenericPopup(true); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddInfoImageListener(&r); },
        [](UiEntity* e) { e->AddInfoImage({}); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddInfoTextListener(&r); },
        [](UiEntity* e) { e->AddInfoText("i"); }));
    fire.push_back(self(
        u.CreateEntity(), [&](UiEntity* e) { e->AddTitleTextListener(&r); },
        [](UiEntity* e) { e->AddTitleText("t"); }));

    // Any events: the listener sits on an entity of its own; another entity changes.
    auto any = [](auto& context, auto add, auto change) {
        // The listener's entity is created while arming, but the entity that changes is created
        // when the closure runs. The two are therefore different entities, and the call can arrive
        // only if the system looks for listeners across the whole context.
        add(context.CreateEntity());
        return [&context, change] { change(context.CreateEntity()); };
    };
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddCheckBoardCommandListener(&r); },
        [](GameEntity* e) { e->isCheckBoardCommand(true); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddControlPlacePieceCommandListener(&r); },
        [](GameEntity* e) { e->AddControlPlacePieceCommand(nullptr); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddCreateNewPiecesCommandListener(&r); },
        [](GameEntity* e) { e->isCreateNewPiecesCommand(true); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddDamageBlocksCommandListener(&r); },
        [](GameEntity* e) { e->AddDamageBlocksCommand({}); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddExecuteListener(&r); }, [](GameEntity* e) { e->isExecute(true); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddExecuteTimerListener(&r); },
        [](GameEntity* e) { e->AddExecuteTimer(0.5f); }));
    // Score exists on game and player entities alike. This one must log GameScore, while the
    // player change further down must log PlayerScore.
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddGameScoreListener(&r); }, [](GameEntity* e) { e->AddScore(1); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddPlaceBlocksCommandListener(&r); },
        [](GameEntity* e) { e->AddPlaceBlocksCommand({}); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddPlacePieceCommandListener(&r); },
        [](GameEntity* e) { e->AddPlacePieceCommand(nullptr); }));
    fire.push_back(any(
        g, [&](GameEntity* e) { e->AddVideoTutorialListener(&r); },
        [](GameEntity* e) { e->AddVideoTutorial("v"); }));
    fire.push_back(any(
        p, [&](PlayerEntity* e) { e->AddLevelScoresListener(&r); },
        [](PlayerEntity* e) { e->AddLevelScores({}); }));
    fire.push_back(any(
        p, [&](PlayerEntity* e) { e->AddPlayedLevelsListener(&r); },
        [](PlayerEntity* e) { e->AddPlayedLevels({}); }));
    fire.push_back(any(
        p, [&](PlayerEntity* e) { e->AddPlayerScoreListener(&r); }, [](PlayerEntity* e) { e->AddScore(1); }));
    fire.push_back(any(
        p, [&](PlayerEntity* e) { e->AddThemeListener(&r); }, [](PlayerEntity* e) { e->AddTheme("t", {}); }));
    return fire;
}

// Every feature is given all 41 changes, so the comparison catches missing and surplus events as
// well as a wrong order. The changes fire in a different order from the expected lists, for
// example Angle first although GameEventSystems starts with CheckBoardCommand, so the log can
// match only if the order comes from the feature's systems.
TEST(EventFeaturesTest, EachFeatureRunsItsMembersInTheirOrder) {
    struct Case {
        const char* feature;
        // A factory rather than a finished feature, because each case builds its feature on
        // contexts of its own.
        std::function<std::unique_ptr<Feature>(Contexts&)> make;
        Log expected;
    };
    // The lists overlap on purpose. The game list has 31 events, including health, visual, score
    // and selected events of other entity types. The player list adds three new ones to it
    // (LevelScores, PlayedLevels, Theme) and the UI list seven, which gives 31 + 3 + 7 = 41. The
    // four config events all appear in the game list too.
    const Case cases[] = {
        {"GameEventSystems",
         [](Contexts& c) { return std::make_unique<GameEventSystems>(c); },
         {"CheckBoardCommand",
          "Collide",
          "CollideRemoved",
          "ControlPlacePieceCommand",
          "CreateNewPiecesCommand",
          "DamageBlocksCommand",
          "Execute",
          "ExecuteTimer",
          "ConfigHealth",
          "GameHealth",
          "ParentGrid",
          "ParentGridRemoved",
          "PlaceBlocksCommand",
          "PlacePieceCommand",
          "GameScore",
          "PlayerScore",
          "GameSelected",
          "PlayerSelected",
          "GameSelectedRemoved",
          "PlayerSelectedRemoved",
          "VideoTutorial",
          "ViewParent",
          "ViewParentRemoved",
          "Angle",
          "Mecanim",
          "Position",
          "Scale",
          "ConfigVisual",
          "GameVisual",
          "Destroyed",
          "RemovedFromGrid"}},
        {"PlayerEventSystems",
         [](Contexts& c) { return std::make_unique<PlayerEventSystems>(c); },
         {"LevelScores", "PlayedLevels", "GameScore", "PlayerScore", "GameSelected", "PlayerSelected",
          "GameSelectedRemoved", "PlayerSelectedRemoved", "Theme"}},
        {"UiEventSystems",
         [](Contexts& c) { return std::make_unique<UiEventSystems>(c); },
         {"ButtonAction", "ButtonText", "CloseButton", "GenericPopup", "InfoImage", "InfoText", "TitleText"}},
        {"ConfigEventSystems",
         [](Contexts& c) { return std::make_unique<ConfigEventSystems>(c); },
         {"ConfigHealth", "GameHealth", "ConfigVisual", "GameVisual"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.feature);
        // Fresh contexts and a fresh recorder keep entities and pending changes of one case out of
        // the next. The feature is declared last, so it is destroyed before the contexts it was
        // built on.
        Contexts contexts;
        Recorder recorder;
        // The feature comes before the changes because its systems collect from the moment they
        // exist; a change made earlier would go unnoticed.
        std::unique_ptr<Feature> feature = c.make(contexts);
        const std::vector<std::function<void()>> fire = ArmEveryEvent(contexts, recorder);
        // Drops what arming recorded, such as the flags and components set up for the removed
        // events. The log then reflects nothing but the changes fired below.
        feature->ClearReactiveSystems();
        for (const auto& change : fire) {
            change();
        }
        // Making a change must not call a listener directly; delivery waits for Execute.
        EXPECT_TRUE(recorder.log.empty());
        feature->Execute();
        EXPECT_EQ(recorder.log, c.expected);
        recorder.log.clear();
        // The first run must have used up the collected changes, so a second run without new ones
        // stays silent.
        feature->Execute();
        EXPECT_TRUE(recorder.log.empty());
    }
}

// --- frames -----------------------------------------------------------------------------------------

// A system that runs the test's work at its place in the frame.
class StepSystem : public Ecs::IExecuteSystem {
public:
    // Keeps a reference to the caller's function, not a copy, so a test can assign the work after
    // the system has been built. The function must outlive the system.
    explicit StepSystem(std::function<void()>& step) : step_(step) {}
    void Execute() override {
        // Most tests leave the step unset, and calling an empty std::function would throw
        // std::bad_function_call.
        if (step_) {
            step_();
        }
    }

private:
    std::function<void()>& step_;
};

// Destroys the game entities flagged Destroyed, as the last system of the frame.
class DestroySystem : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit DestroySystem(GameContext& game)
        : ReactiveSystem(game.CreateCollector(GameMatcher::Destroyed())) {}

protected:
    // Looks at the flag again when the system runs, so an entity that was flagged and then
    // unflagged before this point is kept.
    bool Filter(GameEntity& e) override { return e.isDestroyed(); }
    void Execute(const std::vector<GameEntity*>& entities) override {
        for (GameEntity* e : entities) {
            e->Destroy();
        }
    }
};

// The game's frame in small: the work of the frame, the player events, the game events, then the
// destruction of flagged entities.
class FrameTest : public ::testing::Test {
protected:
    // The order of these systems is what the tests rely on. The step comes first so that its
    // changes are delivered in the same frame. The player feature precedes the game feature, which
    // decides who sees a change made between them. Destruction comes last so that a Destroyed
    // listener still receives a living entity.
    FrameTest() {
        root.Add(std::make_unique<StepSystem>(step));
        root.Add(std::make_unique<PlayerEventSystems>(contexts));
        root.Add(std::make_unique<GameEventSystems>(contexts));
        root.Add(std::make_unique<DestroySystem>(game));
        root.ClearReactiveSystems();
    }

    // An exception from a system leaves through Execute, so Cleanup is skipped for that frame.
    void Frame() {
        root.Execute();
        root.Cleanup();
    }

    // Declaration order matters: game is bound from contexts, and root, declared last, is
    // destroyed first, while the contexts and the step its systems refer to still exist.
    Contexts contexts;
    GameContext& game = contexts.game();
    // Stays set after a frame and runs again in the next one until a test replaces it.
    std::function<void()> step;
    Feature root;
};

// Notes each call as the probe's name, the entity's creation index and x cut to a whole number.
// Thus "view 0 2" means that the probe named view was told that the first entity of the context
// now has x = 2.
class PositionProbe : public IPositionListener {
public:
    PositionProbe(Log& log, std::string name) : log_(log), name_(std::move(name)) {}
    void OnPosition(GameEntity& e, Vector3 value) override {
        log_.push_back(name_ + " " + std::to_string(e.creationIndex()) + " " +
                       std::to_string(static_cast<int>(value.x)));
    }

private:
    // A reference, so that several probes can write to one log and show the order in which they
    // were called.
    Log& log_;
    std::string name_;
};

TEST_F(FrameTest, ChangesAreDeliveredAtTheRunOncePerEntityWithTheStateThen) {
    Log log;
    PositionProbe view(log, "view");
    GameEntity* e = game.CreateEntity();
    e->AddPositionListener(&view);

    // Two changes before one run leave a single entry for the entity, and the value is read at
    // delivery. The listener therefore sees x = 2 and never hears of x = 1.
    e->ReplacePosition({1, 0, 0});
    e->ReplacePosition({2, 0, 0});
    EXPECT_TRUE(log.empty());
    Frame();
    EXPECT_EQ(log, (Log{"view 0 2"}));
    Frame();
    EXPECT_EQ(log.size(), 1u);

    // Events carry no comparison with the old value.
    e->ReplacePosition({2, 0, 0});
    Frame();
    EXPECT_EQ(log, (Log{"view 0 2", "view 0 2"}));

    // Writing fields in place notifies nobody.
    e->position().value.x = 9;
    Frame();
    EXPECT_EQ(log.size(), 2u);
}

TEST_F(FrameTest, RegisteringAListenerDeliversNothingByItself) {
    Log log;
    PositionProbe view(log, "view");
    GameEntity* placed = game.CreateEntity();
    placed->AddPosition({1, 0, 0});
    // This run uses up the position change while nobody listens, so the listener added afterwards
    // has nothing left to receive.
    Frame();
    placed->AddPositionListener(&view);
    Frame();
    EXPECT_TRUE(log.empty());

    // A change recorded before the registration in the same frame reaches the new listener.
    GameEntity* moved = game.CreateEntity();
    moved->AddPosition({3, 0, 0});
    moved->AddPositionListener(&view);
    Frame();
    EXPECT_EQ(log, (Log{"view 1 3"}));
}

TEST_F(FrameTest, AddedAndRemovedBetweenRunsCancelOut) {
    Recorder r;
    GameEntity* e = game.CreateEntity();
    e->AddPositionListener(&r);
    e->AddParentGridListener(&r);
    e->AddParentGridRemovedListener(&r);
    e->AddParentGrid(nullptr);
    // Delivers the first ParentGrid so that the entity starts with the component present and
    // nothing pending; the entry is then cleared from the log.
    Frame();
    r.log.clear();

    // The systems judge the state at the run. Position was added but is absent again, so nothing
    // is told. The parent grid was removed but is present again, so the removal is dropped and one
    // ParentGrid is delivered for the new value.
    e->AddPosition({});
    e->RemovePosition();
    e->RemoveParentGrid();
    e->AddParentGrid(e);
    Frame();
    EXPECT_EQ(r.log, (Log{"ParentGrid"}));

    // A replacement is recorded by the Removed system too, whose filter then rejects it.
    r.log.clear();
    e->ReplaceParentGrid(nullptr);
    Frame();
    EXPECT_EQ(r.log, (Log{"ParentGrid"}));

    // This time the component is still missing at the run, so the removal passes the filter. The
    // log was not cleared, hence the earlier ParentGrid in front.
    e->RemoveParentGrid();
    Frame();
    EXPECT_EQ(r.log, (Log{"ParentGrid", "ParentGridRemoved"}));
}

TEST_F(FrameTest, RemovedEventsFollowTheFlag) {
    Recorder r;
    GameEntity* tile = game.CreateEntity();
    tile->AddCollideListener(&r);
    tile->AddCollideRemovedListener(&r);
    tile->canCollide(true);
    Frame();
    tile->canCollide(false);
    Frame();
    // Clearing a flag that is already clear is no change, so the third frame adds no second
    // CollideRemoved.
    tile->canCollide(false);
    Frame();
    EXPECT_EQ(r.log, (Log{"Collide", "CollideRemoved"}));
}

// Both features in the frame contain the score and selected systems, and each system collects for
// itself. One change is therefore delivered once by the player feature and once by the game
// feature.
TEST_F(FrameTest, ScoreAndSelectedReachTheirListenersTwicePerChange) {
    struct Menu : IGameScoreListener {
        Log log;
        void OnScore(GameEntity& e, std::int64_t value) override {
            log.push_back(std::to_string(e.creationIndex()) + ":" + std::to_string(value));
        }
    } menu;
    GameEntity* session = game.CreateEntity();
    // The listener gets a second entity so that the index in the log shows which one was passed: 0
    // is the session, 1 would be the listener's entity.
    GameEntity* listenerEntity = game.CreateEntity();
    listenerEntity->AddGameScoreListener(&menu);
    session->ReplaceScore(10);
    Frame();
    // The changed entity is passed, not the listener entity.
    EXPECT_EQ(menu.log, (Log{"0:10", "0:10"}));

    Recorder piece;
    GameEntity* p = game.CreateEntity();
    p->AddGameSelectedListener(&piece);
    p->AddGameSelectedRemovedListener(&piece);
    p->isSelected(true);
    Frame();
    // The removal is doubled in the same way, so two changes over two frames give four entries.
    p->isSelected(false);
    Frame();
    EXPECT_EQ(piece.log, (Log{"GameSelected", "GameSelected", "GameSelectedRemoved", "GameSelectedRemoved"}));
}

// In the player feature the score system runs before Theme. A score set by a theme listener comes
// too late for it in this frame, but in time for the game feature that follows. The player
// feature's score system keeps the change and delivers it in the next frame, so the double
// delivery is split over two frames.
TEST_F(FrameTest, AChangeBetweenTheTwoFeaturesReachesTheGameFeatureFirst) {
    struct Menu : IGameScoreListener {
        Log* log;
        void OnScore(GameEntity&, std::int64_t value) override {
            log->push_back("score " + std::to_string(value));
        }
    };
    // A player listener that, while the player feature runs, changes the score.
    struct ThemeSetsScore : IThemeListener {
        // Both pointers are borrowed and must be set before the first frame that delivers a theme.
        GameEntity* session;
        Log* log;
        void OnTheme(PlayerEntity&, const std::string&, const std::vector<std::string>&) override {
            log->push_back("theme");
            session->ReplaceScore(5);
        }
    };
    Log log;
    Menu menu;
    menu.log = &log;
    GameEntity* session = game.CreateEntity();
    game.CreateEntity()->AddGameScoreListener(&menu);
    ThemeSetsScore themeListener;
    themeListener.session = session;
    themeListener.log = &log;
    PlayerEntity* profile = contexts.player().CreateEntity();
    // The profile both holds the listener and makes the change; the event finds its listeners
    // across the context, so this works like two separate entities.
    profile->AddThemeListener(&themeListener);

    profile->AddTheme("DarkTheme", {});
    Frame();
    EXPECT_EQ(log, (Log{"theme", "score 5"}));
    Frame();
    // The second "score 5" is the player feature's late delivery, not a new change.
    EXPECT_EQ(log, (Log{"theme", "score 5", "score 5"}));
}

TEST_F(FrameTest, AFlaggedEntityHearsOfItsDestructionBeforeItGoes) {
    struct View : IDestroyedListener {
        Log log;
        void OnDestroyed(GameEntity& e) override {
            // Asks during the call whether the entity is still enabled, which proves that the
            // event comes ahead of the destruction.
            log.push_back(e.isEnabled() ? "destroyed, alive" : "gone");
        }
    } view;
    GameEntity* block = game.CreateEntity();
    block->AddDestroyedListener(&view);
    Frame();
    // Flagging inside the step shows that one frame is enough for the whole path: flag,
    // notification by the game feature, then removal by the last system.
    step = [block] { block->isDestroyed(true); };
    Frame();
    EXPECT_EQ(view.log, (Log{"destroyed, alive"}));
    EXPECT_FALSE(block->isEnabled());
    // The block was the sole game entity, so the count falls to zero.
    EXPECT_EQ(game.count(), 0);
}

TEST_F(FrameTest, AnEntityDestroyedBeforeTheRunIsNotServed) {
    Recorder r;
    GameEntity* e = game.CreateEntity();
    e->AddPositionListener(&r);
    e->AddParentGridRemovedListener(&r);
    e->AddParentGrid(nullptr);
    Frame();
    // Both changes are pending when the entity is destroyed. Neither the new position nor the lost
    // parent grid may reach the listeners it carried.
    e->ReplacePosition({1, 1, 1});
    e->RemoveParentGrid();
    e->Destroy();

    // A listener entity destroyed before the run has left the group.
    GameEntity* holder = game.CreateEntity();
    holder->AddGameScoreListener(&r);
    // Here the changed entity survives, but the only entity with a score listener is gone by the
    // run, so the change finds nobody to tell.
    game.CreateEntity()->AddScore(3);
    holder->Destroy();
    Frame();
    EXPECT_TRUE(r.log.empty());
}

TEST_F(FrameTest, ListenersAreCalledInRegistrationOrderOncePerPlace) {
    Log log;
    PositionProbe a(log, "a");
    PositionProbe b(log, "b");
    GameEntity* e = game.CreateEntity();
    e->AddPositionListener(&a);
    e->AddPositionListener(&b);
    // Registering the same listener twice is not merged: it holds two places and is called twice
    // for one change.
    e->AddPositionListener(&a);
    e->AddPosition({1, 0, 0});
    Frame();
    EXPECT_EQ(log, (Log{"a 0 1", "b 0 1", "a 0 1"}));

    log.clear();
    // Takes out the first place of a and leaves the later one, so the order a, b, a becomes b, a.
    e->RemovePositionListener(&a, false);
    e->ReplacePosition({2, 0, 0});
    Frame();
    EXPECT_EQ(log, (Log{"b 0 2", "a 0 2"}));

    // Any: a listener on two listener entities is called once per place; the changed entity may
    // be a listener entity itself.
    struct Menu : IGameScoreListener {
        int calls = 0;
        void OnScore(GameEntity&, std::int64_t) override { ++calls; }
    } menu;
    GameEntity* first = game.CreateEntity();
    first->AddGameScoreListener(&menu);
    game.CreateEntity()->AddGameScoreListener(&menu);
    first->AddScore(1);
    Frame();
    EXPECT_EQ(menu.calls, 2 * 2);  // two places, two features
}

// The frame contains no UiEventSystems, so the title change has no system to deliver it.
// ConfigHealth is in the game feature but not in the player feature, so two changes give two
// entries, not four.
TEST_F(FrameTest, UiEventsReachNobodyAndConfigEventsArriveOnce) {
    Recorder r;
    UiEntity* popup = contexts.ui().CreateEntity();
    popup->AddTitleTextListener(&r);
    popup->AddTitleText("Title");
    ConfigEntity* block = contexts.config().CreateEntity();
    block->AddConfigHealthListener(&r);
    block->AddHealth(1);
    Frame();
    block->ReplaceHealth(2);
    Frame();
    EXPECT_EQ(r.log, (Log{"ConfigHealth", "ConfigHealth"}));
}

// Position comes before Destroyed in the game feature, so an exception from the position listener
// cuts off both the Destroyed event and the destruction at the end of the frame.
TEST_F(FrameTest, AListenerErrorEndsTheFrameAndTheNextStartsAfresh) {
    struct Throwing : IPositionListener {
        int calls = 0;
        void OnPosition(GameEntity&, Vector3) override {
            ++calls;
            throw std::runtime_error("view failed");
        }
    } broken;
    Recorder r;
    GameEntity* moving = game.CreateEntity();
    moving->AddPositionListener(&broken);
    GameEntity* doomed = game.CreateEntity();
    doomed->AddDestroyedListener(&r);
    Frame();

    moving->AddPosition({});
    doomed->isDestroyed(true);
    EXPECT_THROW(Frame(), std::runtime_error);
    // The systems after the failing one did not run: the flagged entity is neither told nor gone.
    EXPECT_TRUE(r.log.empty());
    EXPECT_TRUE(doomed->isEnabled());

    // The failed position change was already used up and is not retried, so the count of calls
    // stays at 1. The flag on the other entity is still pending, so this frame announces it and
    // then destroys the entity.
    Frame();
    EXPECT_EQ(broken.calls, 1);
    EXPECT_EQ(r.log, (Log{"Destroyed"}));
    EXPECT_FALSE(doomed->isEnabled());
}

}  // namespace
