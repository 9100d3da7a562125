/*
 * Switches between the editor's menus, looking each up by its concrete type in a map that Awake
 * fills, so Awake must have run before a menu can be shown. Show and Hide share activeMenu_:
 * showing a menu first sends the active one through Hide, which also clears that reference.
 */
#include "tools/editor/UIManager.h"

#include <stdexcept>
#include <string>

#include "base/TypeName.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace Corvane::Tessara::LevelEditor {

void UIManager::Awake() {
    for (Menu* menu : gameObject()->GetComponentsInChildren<Menu>(true)) {
        // typeid applied to a reference to a polymorphic object gives its dynamic type, so each
        // menu is keyed by its derived class.
        const Menu& found = *menu;
        if (!menus_.emplace(std::type_index(typeid(found)), Engine::Ref<Menu>(menu)).second) {
            Engine::Debug::LogError("The editor's UI holds a second " + Base::TypeNameOf(typeid(found)) +
                                    " (" + menu->name() + "): it is left out");
            continue;
        }
        menu->Initalize(this);
    }
}

Menu& UIManager::MenuOf(const std::type_info& type) const {
    const auto found = menus_.find(std::type_index(type));
    Menu* menu = found == menus_.end() ? nullptr : found->second.Get();
    if (menu == nullptr) {
        throw std::out_of_range("The editor's UI has no menu " + Base::TypeNameOf(type));
    }
    return *menu;
}

Menu* UIManager::GetMenu(const std::type_info& type) const {
    const auto found = menus_.find(std::type_index(type));
    return found == menus_.end() ? nullptr : found->second.Get();
}

void UIManager::Show(const std::type_info& type) {
    // Looked up before anything is hidden, so an unknown type throws and leaves the current menu
    // showing.
    Menu& menu = MenuOf(type);
    if (const Menu* active = activeMenu_.Get()) {
        Hide(typeid(*active));
    }
    menu.gameObject()->SetActive(true);
    menu.OnShow();
    if (!menu.isOverlay) {
        activeMenu_ = &menu;
    }
}

void UIManager::Hide(const std::type_info& type) {
    Menu& menu = MenuOf(type);
    menu.gameObject()->SetActive(false);
    menu.OnHide();
    // Hiding some other menu, such as an overlay, leaves the active one recorded.
    if (activeMenu_.Get() == &menu) {
        activeMenu_ = nullptr;
    }
}

bool UIManager::IsMenuActive(const std::type_info& type) const {
    return MenuOf(type).gameObject()->activeInHierarchy();
}

}  // namespace Corvane::Tessara::LevelEditor
