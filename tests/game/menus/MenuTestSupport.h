#pragma once

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "engine/Scene.h"
#include "engine/Screen.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/CanvasGroup.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/MenuSystem/TransitionController.h"
#include "tests/support/TestSupport.h"

namespace MenuTest {

using Corvane::MenuSystem::Menu;
using Corvane::MenuSystem::MenuManager;
using Corvane::MenuSystem::Transition;
using Corvane::MenuSystem::TransitionController;
using Corvane::MenuSystem::TransitionType;

// Writes "<ClassName>.<hook>" for every hook into a shared list.
class RecordingMenu : public Menu {
public:
    std::vector<std::string>* log = nullptr;

protected:
    void InitBeforeEnable() override { Note("InitBeforeEnable"); }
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
        if (log) {
            log->push_back(ClassName() + "." + hook);
        }
    }
};

class ScreenA final : public RecordingMenu {};
class ScreenB final : public RecordingMenu {};
class PopupP final : public RecordingMenu {};
class PopupQ final : public RecordingMenu {};
class Bare final : public RecordingMenu {};
class NeverPlaced final : public RecordingMenu {};

// A fresh player with a 1000 x 2000 overlay canvas holding the object "Menus"; frames of 1/8 s so
// that durations in eighths take whole frames.
class MenuSceneTest : public TestSupport::SingletonTest {
protected:
    static constexpr float kFrame = 0.125f;

    void SetUp() override {
        TestSupport::SingletonTest::SetUp();
        log_.emplace();
        player_.emplace();
        Engine::Screen::SetSize(1000, 2000);
        canvas = Engine::Scene::CreateObject("Canvas")->AddComponent<Engine::Canvas>();
        root = Engine::Scene::CreateObject("Menus");
        Stretch(root, canvas->transform());
    }
    void TearDown() override {
        player_.reset();
        log_.reset();
        TestSupport::SingletonTest::TearDown();
    }

    Engine::Player& player() { return *player_; }
    Engine::CapturingLogSink& Log() { return log_->Sink(); }
    void Frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) {
            player_->Step(dt);
        }
    }

    static void Stretch(Engine::GameObject* object, Engine::Transform* parent) {
        Engine::RectTransform* rect = Engine::RectTransform::Require(*object);
        object->transform()->SetParent(parent, false);
        rect->anchorMin({0, 0});
        rect->anchorMax({1, 1});
        rect->sizeDelta({0, 0});
        rect->anchoredPosition({0, 0});
    }

    // A menu of type T under "Menus", stretched over the canvas.
    template <class T>
    T* AddMenu(bool popup) {
        Engine::GameObject* o = Engine::Scene::CreateObject(Corvane::MenuSystem::ClassNameOf(typeid(T)));
        Stretch(o, root->transform());
        T* menu = o->AddComponent<T>();
        menu->log = &hooks;
        menu->isPopup(popup);
        return menu;
    }

    // An element of 200 x 100 at the anchored position under the parent, with a canvas group, an
    // image and a transition controller whose In and Out have that type and duration.
    TransitionController* AddElement(Menu* menu, TransitionType type, float duration,
                                     Engine::Vector2 position = {}, Engine::Transform* parent = nullptr) {
        Engine::GameObject* o = Engine::Scene::CreateObject(menu->name() + " element");
        Engine::RectTransform* rect = Engine::RectTransform::Require(*o);
        o->transform()->SetParent(parent ? parent : menu->transform(), false);
        rect->sizeDelta({200, 100});
        rect->anchoredPosition(position);
        o->AddComponent<Engine::CanvasGroup>();
        o->AddComponent<Engine::Image>();
        auto* controller = o->AddComponent<TransitionController>();
        controller->In.transition = type;
        controller->In.duration = duration;
        controller->Out.transition = type;
        controller->Out.duration = duration;
        return controller;
    }

    // The manager on "Menus", added once the menus are in place (it initialises them now), then
    // every menu deactivated, as the scene leaves them; InitBeforeEnable runs on the next frame.
    MenuManager* AddManager() {
        manager = root->AddComponent<MenuManager>();
        for (Menu* menu : manager->GetAll()) {
            menu->gameObject()->SetActive(false);
        }
        return manager;
    }

    // The hooks recorded since the last call.
    std::vector<std::string> TakeHooks() {
        std::vector<std::string> out;
        out.swap(hooks);
        return out;
    }

    std::vector<std::string> hooks;
    Engine::Canvas* canvas = nullptr;
    Engine::GameObject* root = nullptr;
    MenuManager* manager = nullptr;

private:
    std::optional<Engine::ScopedLogCapture> log_;
    std::optional<Engine::Player> player_;
};

}  // namespace MenuTest
