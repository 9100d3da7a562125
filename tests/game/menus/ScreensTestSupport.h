/*
 * Boots the whole game with fakes in place of its outer services and records what a button press
 * sets off as one ordered list of strings. The fakes and the listeners added in SetUp share that
 * list through shared pointers, so sounds, events and menu requests appear in the order they
 * happen. Haptics and service fakes go in before the boot, the listeners only once the game rests
 * on the main menu. A test presses a button and then calls Take, which also empties the list.
 * JournalMain is left to the test, because StartGame needs the real Main.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Application.h"
#include "engine/UrlOpener.h"
#include "framework/haptic/HapticsLibrary.h"
#include "framework/haptic/IHapticsLibrary.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/IMain.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace ScreensSupport {

using Journal = std::vector<std::string>;

// Sound effects as "sound:<id>", or "sound:<id>(muted)" while effects are muted; the switch is
// kept here.
class JournalAudio final
    : public GameTestSupport::FakeService<Corvane::Framework::Services::Audio::IAudioService> {
public:
    JournalAudio(std::shared_ptr<Journal> starts, std::shared_ptr<Journal> steps)
        : FakeService(std::move(starts), "Audio"), steps_(std::move(steps)) {}
    // Music, looping effects and effects from groups report success but write nothing, so they
    // never appear among the expected steps.
    bool PlayMusic(const std::string&, float, float) override { return true; }
    bool StopMusic() override { return true; }
    bool PauseMusic() override { return true; }
    bool UnPauseMusic() override { return true; }
    // The value is not kept: IsMusicMuted answers false afterwards as well.
    bool MuteMusic(bool) override { return true; }
    bool IsMusicMuted() override { return false; }
    bool IsMusicPlaying() override { return false; }
    bool PlayLoopingEffect(const std::string&, float, float) override { return true; }
    bool StopLoopingEffect(const std::string&) override { return true; }
    bool PlayEffect(const std::string& id, float volume, float pitch) override {
        // An effect at another volume or pitch gets a text that no expected list contains, so a
        // changed call fails the test.
        if (volume == 1.0f && pitch == 1.0f) {
            // The flag is read at the moment of the call, so the mark tells whether a tap came
            // before or after the mute switch.
            steps_->push_back("sound:" + id + (muted ? "(muted)" : ""));
        } else {
            steps_->push_back("sound:" + id + " at another volume or pitch");
        }
        return true;
    }
    bool PlayRandomEffectFromGroup(const std::string&, float, float) override { return true; }
    bool PlayEffectFromGroup(const std::string&, int, float, float) override { return true; }
    bool MuteEffects(bool value) override {
        muted = value;
        return true;
    }
    bool IsEffectsMuted() override { return muted; }
    // Public, so that a test can read the switch or set it without pressing a button.
    bool muted = false;

private:
    std::shared_ptr<Journal> steps_;
};

// Each pattern the haptic service plays, as "haptic:<pattern>".
class JournalHaptics final : public Corvane::Framework::Services::HapticService::IHapticsLibrary {
public:
    explicit JournalHaptics(std::shared_ptr<Journal> steps) : steps_(std::move(steps)) {}
    void Haptic(std::int32_t pattern) override { steps_->push_back("haptic:" + std::to_string(pattern)); }
    bool IsSupported() override { return true; }

private:
    std::shared_ptr<Journal> steps_;
};

// The ad pacing's interstitial and rewarded calls.
class JournalAdManager final : public GameTestSupport::FakeServiceOf<AdManager> {
public:
    JournalAdManager(std::shared_ptr<Journal> starts, std::shared_ptr<Journal> steps)
        : FakeServiceOf(std::move(starts), "AdManager"), steps_(std::move(steps)) {}
    void Initialize() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitialWithRules() override { steps_->push_back("interstitial"); }
    // Calls none of the actions it is given, so nothing that hangs on them follows.
    void ShowRewardedVideoWithTimeLimit(Action, Action, Action, float) override {
        steps_->push_back("rewarded video");
    }

private:
    std::shared_ptr<Journal> steps_;
};

// Main's session operations as "main:play:<level>", "main:endgame", "main:restart"; it stands in
// for the scene's Main from its creation on (the menus reach Main through IMain).
class JournalMain final : public IMain {
public:
    // Registers itself at once, so it may be created only when the real Main is no longer needed.
    explicit JournalMain(std::shared_ptr<Journal> steps) : steps_(std::move(steps)) { Register(this); }
    // Withdraws before the object is gone, so IMain is not left with a pointer to it.
    ~JournalMain() override { Withdraw(this); }
    void Play(const std::string& levelId) override { steps_->push_back("main:play:" + levelId); }
    void EndGame() override { steps_->push_back("main:endgame"); }
    void Restart() override { steps_->push_back("main:restart"); }
    // The flag is dropped: the entry shows the menu's name alone.
    void Present(std::string_view menu, bool) override {
        steps_->push_back("main:present:" + std::string(menu));
    }
    void Close(std::string_view menu) override { steps_->push_back("main:close:" + std::string(menu)); }

private:
    std::shared_ptr<Journal> steps_;
};

class JournalUrlOpener final : public Engine::IUrlOpener {
public:
    explicit JournalUrlOpener(std::shared_ptr<Journal> steps) : steps_(std::move(steps)) {}
    // Reports success without handing the link to the system.
    bool Open(const std::string& url) override {
        steps_->push_back("open:" + url);
        return true;
    }

private:
    std::shared_ptr<Journal> steps_;
};

// The whole game with its real menus, every step a menu button takes written into one journal:
// sounds, haptics, the "ui", "rewarded" and "endgame" events, the manager's presents and closes,
// Main's operations (once JournalMain stands in), URLs opened, interstitials and theme commands.
class ScreensFixture : public ::testing::Test {
protected:
    using MenuManager = Corvane::MenuSystem::MenuManager;

    void SetUp() override {
        Corvane::Framework::Services::HapticService::HapticsLibrary::Use(
            std::make_shared<JournalHaptics>(steps));
        // Each slot's lambda holds its own shared pointer, so the game gets the very object the
        // test inspects.
        game.slots().Audio = [a = audio] { return a; };
        game.slots().AdManager = [a = ads] { return a; };
        ASSERT_TRUE(game.BootAndStart());
        ASSERT_NE(manager(), nullptr);
        ASSERT_TRUE(Settle());
        // Every test can rely on starting from a main menu at rest.
        ASSERT_EQ(Current(), "MainMenu");
        // Added after the start, so the presents of the launch menu and the main menu stay out of
        // the journal.
        manager()->requested().Add([s = steps](const MenuManager::Request& r) {
            s->push_back(std::string(r.kind == MenuManager::Request::Kind::Present ? "present:" : "close:") +
                         r.menu);
        });
        // Turns three calls into entries and ignores the rest. "SendUIEvent" with the arguments
        // play and MainMenu, for example, becomes "ui:play@MainMenu".
        AnalyticsGameUtils::SetRecorder([s = steps](const AnalyticsGameUtils::Call& call) {
            if (call.name == "SendUIEvent") {
                s->push_back("ui:" + call.args.at(0) + "@" + call.args.at(1));
            } else if (call.name == "SendRewardedEvent") {
                s->push_back("rewarded:" + call.args.at(0) + ":" + call.args.at(1));
            } else if (call.name == "SendEndGameEvent") {
                GameContext& g = Contexts::sharedInstance().game();
                // The end type is read from the session while the event is sent, so it has to be
                // set by then. Without a session the entry is "endgame:-".
                s->push_back("endgame:" +
                             (g.hasGameSession() ? g.gameSession().data->endType : std::string("-")));
            }
        });
        PlayerContext& player = Contexts::sharedInstance().player();
        // Writes the entry when the command is added, which is before the theme itself has
        // changed.
        player.GetGroup(PlayerMatcher::ChangeThemeCommand())
            .group()
            .OnEntityAdded.Add([s = steps](Ecs::Group&, Ecs::Entity& e, int, Ecs::IComponent*) {
                s->push_back("theme:" + static_cast<PlayerEntity&>(e).changeThemeCommand().themeId);
            });
        Engine::Application::SetUrlOpener(std::make_shared<JournalUrlOpener>(steps));
    }
    // The opener is static state of the application, so it is removed here and does not reach the
    // next test.
    void TearDown() override { Engine::Application::SetUrlOpener(nullptr); }

    MenuManager* manager() { return game.menuManager(); }
    std::string Current() {
        Corvane::MenuSystem::Menu* m = manager()->currentMenu();
        // An empty name stands for no menu, so tests can compare without a null check.
        return m ? m->ClassName() : std::string();
    }
    std::string Top() {
        Corvane::MenuSystem::Menu* m = manager()->GetPresentingPopup();
        return m ? m->ClassName() : std::string();
    }
    // Steps until no transition element of any menu runs a tween any more (at most 2 s).
    [[nodiscard]] bool Settle() {
        // A transition just asked for may start its tween only in a following frame; without these
        // steps a count of 0 could end the wait too early.
        game.Step(2);
        return game.StepUntil([] { return Engine::Tween::tweensRunning() == 0; }, 120);
    }
    // The steps recorded since the last call.
    Journal Take() {
        Journal out;
        // The swap empties the shared vector but keeps the object, so the fakes and listeners go
        // on writing to the same journal.
        out.swap(*steps);
        return out;
    }
    // A game under way on the in-game screen (through the real Main, before JournalMain stands in).
    [[nodiscard]] bool StartGame() {
        // Makes the same two calls as the main menu's play button: first Main's Play, then the
        // present of the in-game menu.
        game.main().Play("default");
        manager()->Present<Corvane::MenuSystem::InGameMenu>(false);
        GameContext& g = Contexts::sharedInstance().game();
        // Waits up to 30 frames for both session and board, and settles only if they came. Tests
        // use the board directly, so a session alone is not enough.
        return game.StepUntil([&g] { return g.hasGameSession() && g.isBoard(); }, 30) && Settle();
    }

    // The declaration order matters: the journals exist before the fakes that receive them, and
    // the harness, declared last, is destroyed first.
    std::shared_ptr<Journal> starts = std::make_shared<Journal>();
    std::shared_ptr<Journal> steps = std::make_shared<Journal>();
    std::shared_ptr<JournalAudio> audio = std::make_shared<JournalAudio>(starts, steps);
    std::shared_ptr<JournalAdManager> ads = std::make_shared<JournalAdManager>(starts, steps);
    GameTestSupport::GameHarness game;
};

}  // namespace ScreensSupport
