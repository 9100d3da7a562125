/*
 * Runs a menu's appear and disappear as a group of controller transitions. Initialize gathers the
 * controllers; OnWillAppear and OnWillDisappear store a callback and hand over to
 * StartTransitions, which fills checkList_ and starts each live controller. Each completion comes
 * back through OnTransitionCompleted, and the one that empties the list runs the closing hook and
 * then the stored callback.
 */
#include "game/menus/MenuSystem/Menu.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "game/menus/MenuSystem/MenuManager.h"

namespace Corvane::MenuSystem {

std::string ClassNameOf(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it has to be released with std::free rather
    // than delete.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? std::string(demangled.get()) : std::string(type.name());
    // For "Corvane::MenuSystem::MainMenu" the last "::" is at 19, so the text from 21 on,
    // "MainMenu", is returned; a name without "::" is returned whole.
    const std::size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

MenuManager* Menu::menuManager() const {
    return static_cast<MenuManager*>(menuManager_.Get());
}

void Menu::menuManager(MenuManager* value) {
    menuManager_ = value;
}

std::string Menu::ClassName() const {
    return ClassNameOf(typeid(*this));
}

void Menu::Initialize(MenuManager* manager) {
    menuManager_ = manager;
    // Cleared first, so initialising again doesn't list a controller twice.
    transitionControllers_.clear();
    for (TransitionController* controller :
         gameObject()->GetComponentsInChildren<TransitionController>(false)) {
        transitionControllers_.emplace_back(controller);
    }
}

void Menu::OnWillAppear(Callback onAppearCompleted) {
    onAppearCompleted_ = std::move(onAppearCompleted);
    OnBeforeAppear();
    gameObject()->SetActive(true);
    if (isPopup_) {
        transform()->SetAsLastSibling();
    }
    StartTransitions(true);
}

void Menu::OnWillDisappear(Callback onDisappearCompleted) {
    onDisappearCompleted_ = std::move(onDisappearCompleted);
    OnBeforeDisappear();
    StartTransitions(false);
}

void Menu::StartTransitions(bool isAppear) {
    checkList_.clear();
    // The completions capture this reference instead of this, because a transition may end after
    // the menu is gone.
    Engine::Ref<Menu> self(this);
    // The identities go in first: a controller that completes at once still finds the others.
    std::vector<TransitionController*> live;
    live.reserve(transitionControllers_.size());
    for (const auto& ref : transitionControllers_) {
        if (TransitionController* controller = ref.Get()) {
            checkList_.push_back(controller->GetInstanceID());
            live.push_back(controller);
        }
    }
    for (TransitionController* controller : live) {
        const int identity = controller->GetInstanceID();
        auto done = [self, identity, isAppear] {
            if (self) {
                self->OnTransitionCompleted(identity, isAppear);
            }
        };
        if (isAppear) {
            controller->Appear(std::move(done));
        } else {
            controller->Disappear(std::move(done));
        }
    }
}

void Menu::OnDidDisappear() {
    gameObject()->SetActive(false);
    OnAfterDisappear();
}

void Menu::OnTransitionCompleted(int hashCode, bool isAppear) {
    const auto found = std::find(checkList_.begin(), checkList_.end(), hashCode);
    if (found == checkList_.end()) {
        return;
    }
    checkList_.erase(found);
    // With two controllers, the first completion leaves one identity and returns here; the second
    // goes on to finish the transition.
    if (!checkList_.empty()) {
        return;
    }
    // The hooks below may destroy the menu, so self is tested before a member is read again.
    Engine::Ref<Menu> self(this);
    if (isAppear) {
        OnAfterAppear();
        if (self && onAppearCompleted_) {
            // Called through a copy, since the callback may start another appear on this menu and
            // so overwrite the member while it runs.
            Callback callback = onAppearCompleted_;
            callback();
        }
    } else {
        OnDidDisappear();
        if (self && onDisappearCompleted_) {
            Callback callback = onDisappearCompleted_;
            callback();
        }
    }
}

}  // namespace Corvane::MenuSystem
