#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Application.h"
#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/Transform.h"
#include "engine/UI/Button.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/EventSystem.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/UrlOpener.h"
#include "framework/haptic/HapticsLibrary.h"
#include "framework/haptic/IHapticsLibrary.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/MenuSystem/TransitionController.h"
#include "game/menus/PopupLayouts.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/IMain.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"

namespace PopupTest {

// What the popups did, in the order they did it: "sound ui_tap", "haptic", "SendUIEvent retry
// FailedPopup", "main Restart", "InGameMenu.OnBeforeReveal", "open <url>", "ads rewarded 8".
using Timeline = std::vector<std::string>;

// The audio fake, noting each effect in the timeline.
class TimelineAudio final : public GameTestSupport::FakeAudioService {
public:
    TimelineAudio(std::shared_ptr<GameTestSupport::Journal> journal, std::shared_ptr<Timeline> timeline)
        : FakeAudioService(std::move(journal), "Audio"), timeline_(std::move(timeline)) {}
    bool PlayEffect(const std::string& clip, float volume, float pitch) override {
        timeline_->push_back("sound " + clip + (volume == 1.0f && pitch == 1.0f ? "" : " (not at 1, 1)"));
        return FakeAudioService::PlayEffect(clip, volume, pitch);
    }

private:
    std::shared_ptr<Timeline> timeline_;
};

// The haptics library under the real haptic service, noting each pattern.
class TimelineHaptics final : public Corvane::Framework::Services::HapticService::IHapticsLibrary {
public:
    explicit TimelineHaptics(std::shared_ptr<Timeline> timeline) : timeline_(std::move(timeline)) {}
    void Haptic(std::int32_t) override { timeline_->push_back("haptic"); }
    bool IsSupported() override { return true; }

private:
    std::shared_ptr<Timeline> timeline_;
};

class TimelineUrlOpener final : public Engine::IUrlOpener {
public:
    explicit TimelineUrlOpener(std::shared_ptr<Timeline> timeline) : timeline_(std::move(timeline)) {}
    [[nodiscard]] bool Open(const std::string& url) override {
        timeline_->push_back("open " + url);
        return true;
    }

private:
    std::shared_ptr<Timeline> timeline_;
};

// The ad pacing, holding the callbacks of the last rewarded video for the test to answer; with
// failAtOnce it fails the video before it returns, as a pacing without a ready video may.
class ScriptedAdManager final : public GameTestSupport::FakeServiceOf<AdManager> {
public:
    ScriptedAdManager(std::shared_ptr<GameTestSupport::Journal> journal, std::shared_ptr<Timeline> timeline)
        : FakeServiceOf(std::move(journal), "AdManager"), timeline_(std::move(timeline)) {}
    void Initialize() override {}
    void ShowBanner() override {}
    void HideBanner() override {}
    void ShowInterstitialWithRules() override {}
    void ShowRewardedVideoWithTimeLimit(Action success, Action fail, Action start, float timeLimit) override {
        timeline_->push_back("ads rewarded " + std::to_string(static_cast<int>(timeLimit)));
        onSuccess = std::move(success);
        onFail = std::move(fail);
        onVideoStart = std::move(start);
        if (failAtOnce && onFail) {
            onFail();
        }
    }

    bool failAtOnce = false;
    Action onSuccess;
    Action onFail;
    Action onVideoStart;

private:
    std::shared_ptr<Timeline> timeline_;
};

// Main as the popups see it: the session operations noted, the menu requests sent to the test's
// menu manager by name.
class FakeMain final : public IMain {
public:
    FakeMain(std::shared_ptr<Timeline> timeline, Corvane::MenuSystem::MenuManager* manager)
        : timeline_(std::move(timeline)), manager_(manager) {
        Register(this);
    }
    ~FakeMain() override { Withdraw(this); }
    void Play(const std::string& levelId) override { timeline_->push_back("main Play " + levelId); }
    void EndGame() override { timeline_->push_back("main EndGame"); }
    void Restart() override { timeline_->push_back("main Restart"); }
    void Present(std::string_view menu, bool waitAnimationEnd) override {
        timeline_->push_back("main Present " + std::string(menu));
        if (auto* manager = manager_.Get()) {
            manager->Present(menu, waitAnimationEnd);
        }
    }
    void Close(std::string_view menu) override {
        if (auto* manager = manager_.Get()) {
            manager->Close(menu);
        }
    }

private:
    std::shared_ptr<Timeline> timeline_;
    Engine::Ref<Corvane::MenuSystem::MenuManager> manager_;
};

// A full screen that only notes its hooks ("InGameMenu.OnBeforeReveal").
class StandInScreen : public Corvane::MenuSystem::Menu {
public:
    std::shared_ptr<Timeline> timeline;

protected:
    void OnBeforeAppear() override { Note("OnBeforeAppear"); }
    void OnAfterAppear() override { Note("OnAfterAppear"); }
    void OnBeforeDisappear() override { Note("OnBeforeDisappear"); }
    void OnAfterDisappear() override { Note("OnAfterDisappear"); }
    void OnBeforeOverlay() override { Note("OnBeforeOverlay"); }
    void OnAfterOverlay() override { Note("OnAfterOverlay"); }
    void OnBeforeReveal() override { Note("OnBeforeReveal"); }
    void OnAfterReveal() override { Note("OnAfterReveal"); }

private:
    void Note(const char* hook) {
        if (timeline) {
            timeline->push_back(ClassName() + "." + hook);
        }
    }
};

namespace Screens {
// Named as the game's screens, so that the popups' requests by name reach them.
class InGameMenu final : public StandInScreen {};
class MainMenu final : public StandInScreen {};
}  // namespace Screens

// The booted game (fakes in the game's slots, the real haptic service) with the popups laid out
// under a root of their own beside two stand-in screens, one menu manager over them, and Main
// replaced by FakeMain. The in-game stand-in is current; the timeline starts empty.
class PopupSceneTest : public ::testing::Test {
protected:
    // Frames enough for any popup transition to end (the longest takes 0.3 s).
    static constexpr int kTransitionFrames = 24;

    // Whether the ad pacing is registered.
    virtual bool WithAdService() const { return true; }

    void SetUp() override {
        fakes.FillSlots(game.slots());
        game.slots().Audio = [a = audio] { return a; };
        if (WithAdService()) {
            game.slots().AdManager = [a = ads] { return a; };
        } else {
            game.slots().AdManager = nullptr;
        }
        Corvane::Framework::Services::HapticService::HapticsLibrary::Use(
            std::make_shared<TimelineHaptics>(timeline));
        Engine::Application::SetUrlOpener(std::make_shared<TimelineUrlOpener>(timeline));
        ASSERT_TRUE(game.BootAndStart());
        AnalyticsGameUtils::SetRecorder([t = timeline](const AnalyticsGameUtils::Call& call) {
            std::string line = call.name;
            for (const std::string& arg : call.args) {
                line += " " + arg;
            }
            t->push_back(line);
        });
        if (!Engine::EventSystem::current()) {
            Engine::Scene::CreateObject("EventSystem")->AddComponent<Engine::EventSystem>();
        }

        root = Engine::Scene::CreateObject("Popup Scene");
        AddScreen<Screens::InGameMenu>();
        AddScreen<Screens::MainMenu>();
        Corvane::MenuSystem::BuildPopupLayouts(*root);
        manager = root->AddComponent<Corvane::MenuSystem::MenuManager>();
        for (Corvane::MenuSystem::Menu* menu : manager->GetAll()) {
            menu->gameObject()->SetActive(false);
        }
        main.emplace(timeline, manager);
        game.Step();
        manager->Present("InGameMenu", false);
        game.Step(kTransitionFrames);
        timeline->clear();
        game.log().Clear();
    }
    void TearDown() override {
        main.reset();
        Engine::Application::SetUrlOpener(nullptr);
    }

    template <class T>
    T* Popup() {
        return manager->Get<T>();
    }
    // Presents the popup as the game does (without waiting) and lets its appear end.
    template <class T>
    T* Show() {
        manager->Present<T>(false);
        game.Step(kTransitionFrames);
        return Popup<T>();
    }
    // The steps noted since the last call.
    Timeline Take() {
        Timeline out;
        out.swap(*timeline);
        return out;
    }
    static void Press(Engine::Button* button) {
        ASSERT_NE(button, nullptr);
        button->onClick().Invoke();
    }
    static bool Active(const Engine::Behaviour* b) { return b && b->gameObject()->activeInHierarchy(); }
    static bool Active(const Engine::GameObject* o) { return o && o->activeInHierarchy(); }
    // The warnings and errors logged since the scene was set up, but for the analytics client's
    // failed uploads (the harness gives it no endpoint; the records stay buffered).
    std::vector<std::string> Problems() {
        std::vector<std::string> out;
        for (const Engine::LogEntry& e : game.log().Entries()) {
            if (e.type != Engine::LogType::Log &&
                e.text.find("There was an error sending event, event will be buffered") ==
                    std::string::npos) {
                out.push_back(e.text);
            }
        }
        return out;
    }
    std::vector<std::string> OpenPopups() const {
        std::vector<std::string> out;
        for (Corvane::MenuSystem::Menu* popup : manager->popups()) {
            out.push_back(popup ? popup->ClassName() : "(gone)");
        }
        return out;
    }

    GameTestSupport::GameHarness game;
    GameTestSupport::GameFakes fakes;
    std::shared_ptr<Timeline> timeline = std::make_shared<Timeline>();
    std::shared_ptr<TimelineAudio> audio = std::make_shared<TimelineAudio>(fakes.journal, timeline);
    std::shared_ptr<ScriptedAdManager> ads = std::make_shared<ScriptedAdManager>(fakes.journal, timeline);
    Engine::GameObject* root = nullptr;
    Corvane::MenuSystem::MenuManager* manager = nullptr;
    std::optional<FakeMain> main;

private:
    // A full screen with its own canvas and one fading element, so that its transitions complete.
    template <class T>
    void AddScreen() {
        Engine::GameObject* o = Engine::Scene::CreateObject(Corvane::MenuSystem::ClassNameOf(typeid(T)));
        o->transform()->SetParent(root->transform(), false);
        o->AddComponent<Engine::Canvas>();
        o->AddComponent<T>()->timeline = timeline;
        Engine::GameObject* element = Engine::Scene::CreateObject("Element");
        Engine::RectTransform* rect = Engine::RectTransform::Require(*element);
        element->transform()->SetParent(o->transform(), false);
        rect->sizeDelta({10.0f, 10.0f});
        element->AddComponent<Engine::CanvasGroup>();
        element->AddComponent<Corvane::MenuSystem::TransitionController>()->In.duration = 0.1f;
        element->GetComponent<Corvane::MenuSystem::TransitionController>()->Out.duration = 0.1f;
    }
};

}  // namespace PopupTest
