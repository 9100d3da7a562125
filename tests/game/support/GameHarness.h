#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Audio/RecordingAudioOutput.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Input/TouchInjector.h"
#include "engine/Player.h"
#include "framework/persistence/IPersistencyService.h"
#include "game/app/GameController.h"
#include "game/app/GameScene.h"
#include "game/app/Main.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/model/Contexts.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "tests/game/support/RecordingHapticsLibrary.h"
#include "tests/support/TestSupport.h"

namespace GameTestSupport {

// The whole game on a fresh headless player, for tests: every process-wide singleton reset, a
// 1080 x 1920 screen, a temporary data folder, the game's resource tree, no deployment settings,
// an audio output and a haptics library that record what they are asked, the engine's log
// captured and the game's analytics calls recorded. Destroying the harness destroys the scene
// and resets every singleton again.
//
//     GameHarness game;
//     game.slots().Audio = [] { return std::make_shared<FakeAudio>(); };  // before Boot
//     ASSERT_TRUE(game.BootAndStart());
//     game.Step(3);
//     EXPECT_THAT(game.MenuRequests(), ...);
class GameHarness {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;
    static constexpr int kScreenWidth = 1080;
    static constexpr int kScreenHeight = 1920;

    GameHarness();
    ~GameHarness();
    GameHarness(const GameHarness&) = delete;
    GameHarness& operator=(const GameHarness&) = delete;

    // The service slots start-up will use: this build's defaults until a test changes them.
    // Change them before Boot.
    GameServiceSlots& slots();

    // Builds the scene (main camera, menu manager, Main) on the player at frame 0. Main wakes now
    // (the service settings are filled); it starts, and with it the services, on the next frame.
    GameScene::Objects Boot();
    // Boot, then steps until the game has started (Main has made the object "Game"), at most
    // maxFrames frames; whether it started.
    [[nodiscard]] bool BootAndStart(int maxFrames = 10);
    // Whether the game has started (the object "Game" with its controller exists).
    bool started() const;
    // Steps until the start-up's main menu has appeared (its Play button takes presses), at most
    // maxFrames frames, then presses it; whether the menu came.
    [[nodiscard]] bool PlayFromMainMenu(int maxFrames = 60);
    // Whether a game is up on screen: board, tray and session made, every piece with its view, the
    // in-game screen shown and the main menu gone.
    bool InGameWithViews();

    // Steps frames of 1/60 s.
    void Step(int frames = 1);
    // Steps until done() holds (checked before each frame), at most maxFrames frames; whether it
    // held.
    template <class Done>
    [[nodiscard]] bool StepUntil(Done done, int maxFrames) {
        for (int i = 0; i < maxFrames; ++i) {
            if (done()) {
                return true;
            }
            Step();
        }
        return done();
    }
    // Frames stepped so far.
    std::int64_t frame() const;

    Engine::Player& player() { return *player_; }
    // The objects Boot made (they may have been destroyed since).
    const GameScene::Objects& scene() const { return scene_; }
    // Main while it lives (throws otherwise).
    Main& main();
    GameController* gameController() const;
    Contexts& contexts();

    // A scripted finger on this player (one per harness; see Engine::TouchInjector).
    Engine::TouchInjector& touch();

    // What was played: every call of the audio output, and the names of the clips played.
    Engine::RecordingAudioOutput& audio() { return *audio_; }
    std::vector<std::string> SoundsPlayed() const;
    // The haptic patterns played through the haptics library.
    RecordingHapticsLibrary& haptics() { return *haptics_; }
    // Every Present and Close asked of the scene's menu manager since Boot, in order.
    using MenuRequest = Corvane::MenuSystem::MenuManager::Request;
    const std::vector<MenuRequest>& MenuRequests() const { return menuRequests_; }
    // The scene's menu manager while it lives.
    Corvane::MenuSystem::MenuManager* menuManager() const { return menus_.Get(); }
    // The game's analytics calls.
    const std::vector<AnalyticsGameUtils::Call>& AnalyticsCalls() const { return *analytics_; }
    // The persistence service (the persisted keys); fails the test when it is not registered.
    Corvane::Framework::Services::Persistence::IPersistencyService& db();
    // The engine's log lines.
    Engine::CapturingLogSink& log() { return capture_->Sink(); }
    // The first scene object of that name, or nullptr.
    Engine::GameObject* FindObject(std::string_view name) const;
    // The data folder of the run (the engine's preference store, the framework's files).
    const std::filesystem::path& dataFolder() const { return data_.Path(); }

private:
    TestSupport::TempDir data_;
    std::optional<Engine::ScopedLogCapture> capture_;
    std::optional<Engine::Player> player_;
    std::shared_ptr<Engine::RecordingAudioOutput> audio_;
    std::shared_ptr<RecordingHapticsLibrary> haptics_;
    std::shared_ptr<std::vector<AnalyticsGameUtils::Call>> analytics_;
    std::unique_ptr<Engine::TouchInjector> touch_;
    GameScene::Objects scene_;
    Engine::Ref<Main> main_;
    Engine::Ref<Corvane::MenuSystem::MenuManager> menus_;
    std::vector<MenuRequest> menuRequests_;
};

// A fixture with a fresh harness per test.
class GameTest : public ::testing::Test {
protected:
    GameHarness game;
};

}  // namespace GameTestSupport
