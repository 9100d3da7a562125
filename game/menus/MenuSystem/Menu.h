#pragma once

#include <functional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "game/menus/MenuSystem/TransitionController.h"

namespace Corvane::MenuSystem {

class MenuManager;

// The unqualified name of a class: "MainMenu" for Corvane::MenuSystem::MainMenu.
std::string ClassNameOf(const std::type_info& type);

// The base of every screen and popup: a scene object under the menu manager whose transition
// elements appear and disappear together. A screen overrides the hooks it needs; each is empty here.
//
// An appear or a disappear completes when every transition controller of the menu has reported
// completion of it; a menu without controllers never completes one (it stays active after a
// disappear). The completion callbacks stay set after they ran.
class Menu : public Engine::Behaviour {
public:
    using Callback = std::function<void()>;

    // Scene data: a popup shows on top of the current menu instead of replacing it.
    bool IsPopup() const { return isPopup_; }
    void isPopup(bool value) { isPopup_ = value; }

    // The menu's transition controllers, collected by Initialize.
    const std::vector<Engine::Ref<TransitionController>>& transitionControllers() const {
        return transitionControllers_;
    }
    void transitionControllers(std::vector<Engine::Ref<TransitionController>> value) {
        transitionControllers_ = std::move(value);
    }
    MenuManager* menuManager() const;
    void menuManager(MenuManager* value);

    // Given to the last appear and disappear.
    const Callback& OnAppearCompleted() const { return onAppearCompleted_; }
    const Callback& OnDisappearCompleted() const { return onDisappearCompleted_; }
    // The identities of the controllers whose transition has not reported completion yet.
    const std::vector<int>& transitionControllerCheckList() const { return checkList_; }

    // The class name of the menu ("MainMenu"): the name by which it is presented and the screen
    // its analytics events name.
    std::string ClassName() const;

    // Sets the manager and collects the transition controllers of the menu's own subtree (its own
    // object included) that are on active objects now.
    void Initialize(MenuManager* manager);
    // The one-time set-up hook.
    void InitStartBeforeEnable() { InitBeforeEnable(); }
    // OnBeforeAppear, the object activated (a popup moved to the top of its siblings), then every
    // controller's appear.
    void OnWillAppear(Callback onAppearCompleted);
    // OnBeforeDisappear, then every controller's disappear; the object stays active until the end.
    void OnWillDisappear(Callback onDisappearCompleted);
    void OnDidAppear() { OnAfterAppear(); }
    // The object deactivated, then OnAfterDisappear.
    void OnDidDisappear();
    void OnWillBeOverlaid() { OnBeforeOverlay(); }
    void OnIsOverlaid() { OnAfterOverlay(); }
    void OnWillBeRevealed() { OnBeforeReveal(); }
    void OnIsRevealed() { OnAfterReveal(); }
    // One controller's transition has completed: the identity leaves the check list; when the list
    // is empty the appear (OnAfterAppear, then the appear callback) or the disappear (OnDidDisappear,
    // then the disappear callback) has completed. An identity that is not in the list is ignored.
    void OnTransitionCompleted(int hashCode, bool isAppear);
    // No back-button handling exists: false.
    bool HandleBackButton() { return false; }

protected:
    Menu() = default;

    // The hooks, in slot order.
    virtual void InitBeforeEnable() {}
    virtual void OnBeforeAppear() {}
    virtual void OnAfterAppear() {}
    virtual void OnBeforeDisappear() {}
    virtual void OnAfterDisappear() {}
    virtual void OnBeforeOverlay() {}
    virtual void OnAfterOverlay() {}
    virtual void OnBeforeReveal() {}
    virtual void OnAfterReveal() {}

private:
    friend class MenuManager;

    void StartTransitions(bool isAppear);

    bool isPopup_ = false;
    std::vector<Engine::Ref<TransitionController>> transitionControllers_;
    Engine::Ref<Engine::Behaviour> menuManager_;  // the MenuManager
    Callback onAppearCompleted_;
    Callback onDisappearCompleted_;
    std::vector<int> checkList_;
};

}  // namespace Corvane::MenuSystem
