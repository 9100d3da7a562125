/*
 * Drives the game's main object through play, restart, destroy, pause and quit, and checks what
 * each call leaves in the entity contexts, the menu requests, the ad calls and the storage. Most
 * tests run on a booted game with fakes in its service slots, so saves and ad calls can be
 * counted. A level load is an entity that a system consumes when frames are stepped, so it must be
 * counted before that. The last two suites boot by themselves: one is held before the services are
 * ready, the other writes a real preference file.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/PlayerPrefs.h"
#include "engine/PreferenceStore.h"
#include "engine/Scene.h"
#include "game/app/Services/GameServicesStartup.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Services/GameServices.h"
#include "tests/framework/app/ZVAppFakes.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace {

using namespace GameTestSupport;
using Request = GameTestSupport::GameHarness::MenuRequest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

// A started game with fakes in every slot.
class MainTest : public GameTest {
protected:
    void SetUp() override {
        // The slots are filled before the boot, which takes its services from them. The ad
        // manager's start-up call stays in its record, so each expected list of ad calls begins
        // with "Initialize".
        fakes.FillAllSlots(game.slots());
        ASSERT_TRUE(game.BootAndStart(10));
        game.Step();
        // Start-up's own lines (the social-network service cannot come up in this build).
        game.log().Clear();
    }

    GameContext& context() { return game.contexts().game(); }
    // Counts the loads still pending. A load that has been carried out is no longer an entity, so
    // 0 after several frames does not mean that none was asked for.
    std::size_t LoadCommands() { return context().GetEntities(GameMatcher::LoadLevelCommand()).size(); }
    // Keeps only requests to present a menu, in order and from the boot on, so start-up's own
    // menus come first in the list.
    std::vector<std::string> Presented() {
        std::vector<std::string> menus;
        for (const Request& r : game.MenuRequests()) {
            if (r.kind == Request::Kind::Present) {
                menus.push_back(r.menu);
            }
        }
        return menus;
    }
    // What a running game leaves in the contexts: the session, the board with a tile and a block,
    // the tray with a piece, an animating entity and a saved level.
    void RunningGame() {
        // The local name hides the harness member of the same name, which is why the player
        // context is reached through this->game.
        GameContext& game = context();
        game.SetGameSession(std::make_shared<GameSessionData>());
        game.isBoard(true);
        game.isPieceTray(true);
        game.CreateEntity()->isTile(true);
        game.CreateEntity()->isBlock(true);
        game.CreateEntity()->AddPiece("piece_1");
        game.CreateEntity()->AddAnimatingEntity({});
        this->game.contexts().player().CreateEntity()->AddSavedLevel(std::make_shared<GameSessionData>());
    }

    GameFakes fakes;
};

TEST_F(MainTest, PlayAsksForTheLevelResetsTheCameraAndShowsTheBanner) {
    GameEntity* camera = context().cameraEntity();
    // Only x and y are reset: from (3, 4, -10) the camera goes to (0, 0, -10) and keeps its depth.
    // The animating entity is added as well because a move still under way has to end with the
    // reset.
    camera->ReplacePosition(Vector3(3.0f, 4.0f, -10.0f));
    camera->AddAnimatingEntity({});

    game.main().Play("default");
    ASSERT_EQ(LoadCommands(), 1u);
    EXPECT_EQ(context().loadLevelCommand().levelId, "default");
    EXPECT_FALSE(camera->hasAnimatingEntity());
    EXPECT_EQ(camera->position().value, Vector3(0.0f, 0.0f, -10.0f));
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize", "ShowBanner"));
}

TEST_F(MainTest, PlayIsIgnoredWhileALevelLoadsOrIsPlayed) {
    game.main().Play("default");
    game.main().Play("default");  // a double tap
    EXPECT_EQ(LoadCommands(), 1u);
    // Removes the pending load and sets a session instead, so the third call is turned away by the
    // running game alone and not by the waiting command.
    for (GameEntity* command : context().GetEntities(GameMatcher::LoadLevelCommand())) {
        command->Destroy();
    }
    context().SetGameSession(std::make_shared<GameSessionData>());
    game.main().Play("default");
    EXPECT_EQ(LoadCommands(), 0u);
    // One "ShowBanner" for three calls: a play that is ignored does not touch the ads either.
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize", "ShowBanner"));
}

TEST_F(MainTest, TheRateUsPopupComesOnceAtTheFirstPlayAfterThe31stGame) {
    struct Case {
        int gamesPlayed;
        bool shown;
    };
    // The popup comes at exactly 31. The case of 32 follows it directly and shows no second popup,
    // and 90 shows that it does not return later.
    for (const Case& c :
         {Case{0, false}, Case{30, false}, Case{31, true}, Case{32, false}, Case{90, false}}) {
        SCOPED_TRACE(c.gamesPlayed);
        // Sets the counter directly instead of playing that many games; "gamesplayed" must stay
        // the key that Play reads.
        game.db().SetInt("gamesplayed", c.gamesPlayed, true);
        const std::size_t before = game.MenuRequests().size();
        game.main().Play("default");
        EXPECT_EQ(game.MenuRequests().size() > before, c.shown);
        // The pending load and any session are cleared after each case, because the next Play
        // would otherwise be ignored and show no popup whatever the count.
        for (GameEntity* command : context().GetEntities(GameMatcher::LoadLevelCommand())) {
            command->Destroy();
        }
        game.main().EndGame();
    }
    // The main menu is the player's start without a saved game.
    EXPECT_THAT(Presented(), ElementsAre("LaunchMenu", "MainMenu", "RateUsPopup"));
    EXPECT_TRUE(game.db().GetBool("rateusshown", false));
    EXPECT_THAT(game.MenuRequests()[2], (Request{Request::Kind::Present, "RateUsPopup", false}));
}

TEST_F(MainTest, DestroyGameFlagsTheGameAndRemovesTheSession) {
    RunningGame();
    game.main().DestroyGame();
    EXPECT_FALSE(context().hasGameSession());
    for (const Ecs::Matcher* m :
         {&GameMatcher::Board(), &GameMatcher::PieceTray(), &GameMatcher::Tile(), &GameMatcher::Block(),
          &GameMatcher::Piece(), &GameMatcher::AnimatingEntity()}) {
        // No frame is stepped, so the entities are still in the context and only flagged.
        // RunningGame made at least one for each matcher, which keeps the check from passing on
        // empty lists.
        for (GameEntity* e : context().GetEntities(*m)) {
            EXPECT_TRUE(e->isDestroyed()) << e->ToString();
        }
    }
    // The camera is no part of a game.
    EXPECT_FALSE(context().cameraEntity()->isDestroyed());
    // The saved level stays: only Restart drops it.
    EXPECT_EQ(game.contexts().player().GetEntities(PlayerMatcher::SavedLevel()).size(), 1u);
}

TEST_F(MainTest, EndingWhatIsNotThereSkipsIt) {
    game.main().DestroyGame();
    game.main().EndGame();
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 0u);
    // Both calls together hide the banner once, even with no game to end.
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize", "HideBanner"));
}

TEST_F(MainTest, RestartDropsTheSavedLevelAtOnceAndPlaysThreeFramesLater) {
    RunningGame();
    game.main().Restart();
    EXPECT_FALSE(context().hasGameSession());
    EXPECT_TRUE(game.contexts().player().GetEntities(PlayerMatcher::SavedLevel()).empty());
    // The old game goes within the Restart call, but the load waits: none after two frames, one
    // after the third.
    game.Step(2);
    EXPECT_EQ(LoadCommands(), 0u);
    game.Step();
    ASSERT_EQ(LoadCommands(), 1u);
    EXPECT_EQ(context().loadLevelCommand().levelId, "default");
    EXPECT_THAT(fakes.adManager->calls, ElementsAre("Initialize", "ShowBanner"));
}

TEST_F(MainTest, APlayDuringTheRestartDelayLeavesOneLoad) {
    RunningGame();
    game.main().Restart();
    // The session is already gone, so this play is accepted at once. When the delayed one comes
    // due it finds a level loading or running and is ignored, which leaves a single start event.
    game.main().Play("default");
    game.Step(5);
    // The level system has consumed the command: exactly one level was loaded.
    EXPECT_EQ(LoadCommands(), 0u);
    EXPECT_EQ(
        std::count_if(game.AnalyticsCalls().begin(), game.AnalyticsCalls().end(),
                      [](const AnalyticsGameUtils::Call& call) { return call.name == "SendStartEvent"; }),
        1);
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 0u);
}

TEST_F(MainTest, PauseSavesResumeReadsAndDestructionSaves) {
    // Compared as a difference, since the number of reads at start-up is not what is tested here.
    const int loadsAtStart = fakes.dataProvider->loads;  // the player's start reads the save
    game.player().Pause(true);
    EXPECT_EQ(fakes.dataProvider->saves, 1);
    game.player().Pause(false);
    EXPECT_EQ(fakes.dataProvider->loads, loadsAtStart + 1);
    // The step lets the destruction take place; its save is the second, after the one made by the
    // pause.
    Engine::Scene::Destroy(game.main().gameObject());
    game.Step();
    EXPECT_EQ(fakes.dataProvider->saves, 2);
    EXPECT_EQ(IMain::Instance(), nullptr);
}

TEST_F(MainTest, DeleteDataFromDeviceWipesStorageAndStopsSaving) {
    // One key goes through the persistence service and one straight into the engine's preferences,
    // so both ways into storage are shown to be wiped.
    game.db().SetString("tutorial", "enabled", true);
    Engine::PlayerPrefs::SetString("engine_key", "value");
    ASSERT_TRUE(Engine::PlayerPrefs::Save());

    GameServicesStartup::DeleteDataFromDevice();
    EXPECT_TRUE(fakes.dataProvider->hasGDPRRemoveCall);
    EXPECT_FALSE(game.db().HasKey("tutorial"));
    EXPECT_FALSE(Engine::PlayerPrefs::HasKey("engine_key"));
    // The running game is left alone.
    EXPECT_TRUE(game.started());
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 0u);
}

using HooksBeforeServicesTest = GameTest;

TEST_F(HooksBeforeServicesTest, PauseAndDestructionBeforeTheServicesSaveNothingAndRaiseNothing) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    // A core compliance service that never reports ready holds the framework at its first tier.
    auto journal = std::make_shared<ZVAppFakes::Journal>();
    auto core = std::make_shared<ZVAppFakes::FakeCoreComplianceService>(journal, "CoreCompliance");
    // An empty value means that the service reports ready at no frame, so the boot stays where it
    // is however many frames are stepped.
    core->readyFrames = {};
    game.slots().Framework.CoreComplianceService = [core] { return core; };
    game.Boot();
    // The hooks run twice, right after the boot and again after three frames, and both times
    // before the services exist. Destruction is then tried in the same state.
    game.player().Pause(true);
    game.player().Pause(false);
    game.Step(3);
    ASSERT_FALSE(game.started());
    game.player().Pause(true);
    game.player().Pause(false);
    Engine::Scene::Destroy(game.main().gameObject());
    game.Step();
    EXPECT_EQ(fakes.dataProvider->saves, 0);
    EXPECT_EQ(game.log().Count(Engine::LogType::Error), 0u);
    EXPECT_EQ(game.log().Count(Engine::LogType::Exception), 0u);
}

// Closing the window quits the engine: the running level's save and the player's profile reach
// the preference file, also when the last blob written is older (a level save since the last
// refill) or gone.
using QuitTest = GameTest;

TEST_F(QuitTest, QuittingWritesTheRunningLevelAndTheProfileToDisk) {
    ASSERT_TRUE(game.BootAndStart());
    game.main().Play("default");
    GameContext& context = game.contexts().game();
    // Waits until the level has been saved once, so the score set next is newer than that save.
    ASSERT_TRUE(game.StepUntil(
        [&] { return !game.contexts().player().GetEntities(PlayerMatcher::SavedLevel()).empty(); }, 20));
    // The new score reaches the saved level through the save command in the next step. Removing
    // the stored blob afterwards means that whatever is found on disk was written by the quit.
    context.gameSessionEntity()->ReplaceScore(42);
    game.contexts().player().CreateEntity()->isSaveLevelCommand(true);
    game.Step();
    game.db().Remove("savegame");
    const std::filesystem::path file =
        std::filesystem::path(Engine::Application::persistentDataPath()) / Engine::PlayerPrefs::kFileName;

    game.player().Quit();
    ASSERT_FALSE(game.player().isPlaying());
    // Reads the file with a store of its own, so values held only in the engine's memory cannot
    // satisfy the checks.
    const Engine::PreferenceStore disk(file);
    const std::string blob = disk.GetString("savegame");
    ASSERT_FALSE(blob.empty()) << "nothing saved on quit in " << file;
    const nlohmann::json save = nlohmann::json::parse(blob);
    ASSERT_EQ(save["data"]["savedLevels"].size(), 1u);
    // The 42 was set after the first level save, so finding it shows that the latest state was
    // written and not the earlier one.
    EXPECT_EQ(save["data"]["savedLevels"][0]["Score"]["value"], 42);
    EXPECT_EQ(save["data"]["savedLevels"][0]["PieceConfig"]["blocks"].size(), 5u);
    EXPECT_EQ(save["data"]["player"]["Theme"]["current"], "LightTheme");
    EXPECT_TRUE(save["data"]["player"].contains("PlayerData"));
}

}  // namespace
