/*
 * Decides which menus show, holding one current full menu and a list of open popups whose last
 * entry is on top. Present and Close announce the request, look the menu up by class name among
 * the collected entries and pass it to PresentMenu or CloseMenu. These drive the menus' own
 * transitions and tell the menu underneath when it is covered or uncovered. Lookup finds nothing
 * until InitializeMenus or InitBeforeEnable has collected the menus.
 */
#include "game/menus/MenuSystem/MenuManager.h"

#include <utility>

#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace Corvane::MenuSystem {

std::vector<Menu*> MenuManager::GetAll() const {
    // Inactive objects are included, because menus stay deactivated while they are not shown.
    return gameObject()->GetComponentsInChildren<Menu>(true);
}

void MenuManager::CollectMenus() {
    menus_.clear();
    for (Menu* menu : GetAll()) {
        menus_.push_back(Entry{Engine::Ref<Menu>(menu), menu->ClassName()});
    }
}

void MenuManager::InitializeMenus() {
    CollectMenus();
    for (const Entry& entry : menus_) {
        if (Menu* menu = entry.ref.Get()) {
            menu->Initialize(this);
        }
    }
    popups_.clear();
}

void MenuManager::InitBeforeEnable() {
    CollectMenus();
    for (const Entry& entry : menus_) {
        if (Menu* menu = entry.ref.Get()) {
            menu->InitBeforeEnable();
        }
    }
}

std::vector<Menu*> MenuManager::menus() const {
    std::vector<Menu*> out;
    out.reserve(menus_.size());
    for (const Entry& entry : menus_) {
        // An entry whose menu is gone yields null, so callers have to check each element.
        out.push_back(entry.ref.Get());
    }
    return out;
}

std::vector<Menu*> MenuManager::popups() const {
    std::vector<Menu*> out;
    for (const auto& popup : popups_) {
        out.push_back(popup.Get());
    }
    return out;
}

Menu* MenuManager::GetPresentingPopup() const {
    return popups_.empty() ? nullptr : popups_.back().Get();
}

void MenuManager::Enqueue(Menu* menu) {
    // Removing it first keeps a popup listed once and moves it to the top: with [A, B], enqueuing
    // A gives [B, A].
    Dequeue(menu);
    popups_.emplace_back(menu);
}

void MenuManager::Dequeue(Menu* menu) {
    for (auto it = popups_.begin(); it != popups_.end(); ++it) {
        if (it->Get() == menu) {
            popups_.erase(it);
            // Returns at once, as the erase has invalidated the iterator; a menu that isn't listed
            // changes nothing.
            return;
        }
    }
}

void MenuManager::CloseAll() {
    // A copy: a disappear's hooks may present or close popups.
    const std::vector<Menu*> open = popups();
    for (Menu* popup : open) {
        if (popup && popup->alive()) {
            popup->OnWillDisappear(nullptr);
        }
    }
}

// The result points into menus_ and holds only until the next CollectMenus; if two menus share a
// class name, the first one is found.
const MenuManager::Entry* MenuManager::FindEntry(std::string_view className) const {
    for (const Entry& entry : menus_) {
        if (entry.className == className) {
            return &entry;
        }
    }
    return nullptr;
}

void MenuManager::Announce(Request::Kind kind, std::string_view menu, bool waitAnimationEnd) {
    if (!requested_.Empty()) {
        requested_.Invoke(Request{kind, std::string(menu), waitAnimationEnd});
    }
}

void MenuManager::Present(std::string_view menu, bool waitAnimationEnd) {
    // Announced before the lookup, so listeners also hear of names that match no menu.
    Announce(Request::Kind::Present, menu, waitAnimationEnd);
    const Entry* entry = FindEntry(menu);
    if (!entry) {
        Engine::Debug::Log("No menu " + std::string(menu) + " under the menu manager: nothing is presented");
        return;
    }
    if (Menu* found = entry->ref.Get()) {
        PresentMenu(found, waitAnimationEnd);
    }
}

void MenuManager::Close(std::string_view menu) {
    Announce(Request::Kind::Close, menu, false);
    const Entry* entry = FindEntry(menu);
    if (!entry) {
        Engine::Debug::Log("No menu " + std::string(menu) + " under the menu manager: nothing is closed");
        return;
    }
    if (Menu* found = entry->ref.Get()) {
        CloseMenu(found);
    }
}

void MenuManager::PresentMenu(Menu* menu, bool waitAnimationEnd) {
    if (!menu || !menu->alive() || menu == currentMenu_.Get()) {
        return;
    }
    Menu* current = currentMenu_.Get();
    if (!current) {
        menu->OnWillAppear(nullptr);
    } else if (menu->IsPopup()) {
        Menu* top = GetPresentingPopup();
        // The menu covered is the top popup, or the current full menu when no popup is open. It is
        // read before Enqueue makes the new popup the top.
        Engine::Ref<Menu> overlaid(top ? top : current);
        overlaid->OnWillBeOverlaid();
        menu->OnWillAppear([overlaid] {
            if (overlaid) {
                overlaid->OnIsOverlaid();
            }
        });
        Enqueue(menu);
    } else if (waitAnimationEnd) {
        // Another full menu presented meanwhile is the current one then: this one stays hidden.
        Engine::Ref<Menu> requested(menu);
        Engine::Ref<MenuManager> self(this);
        // The next menu appears from the completion of this disappear, so the current menu needs
        // at least one live transition controller for it to show.
        current->OnWillDisappear([requested, self] {
            if (requested && self && self->currentMenu_.Get() == requested.Get()) {
                requested->OnWillAppear(nullptr);
            }
        });
    } else {
        current->OnWillDisappear(nullptr);
        menu->OnWillAppear(nullptr);
    }
    // A popup never becomes the current menu, so the full menu beneath it is still known when the
    // popup closes.
    if (!menu->IsPopup()) {
        currentMenu_ = menu;
    }
}

void MenuManager::CloseMenu(Menu* menu) {
    if (!menu || !menu->alive() || !menu->IsPopup()) {
        return;
    }
    // Taken out before the top is read, so that the menu beneath is found: closing B in [A, B]
    // reveals A, and closing A after that reveals the current menu.
    Dequeue(menu);
    Menu* top = GetPresentingPopup();
    Engine::Ref<Menu> revealed(top ? top : currentMenu_.Get());
    if (revealed) {
        revealed->OnWillBeRevealed();
    }
    menu->OnWillDisappear([revealed] {
        if (revealed) {
            revealed->OnIsRevealed();
        }
    });
}

}  // namespace Corvane::MenuSystem
