#pragma once

#include <typeindex>
#include <typeinfo>
#include <unordered_map>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "tools/editor/Menu.h"

namespace Corvane::Tessara::LevelEditor {

// The editor's menu switcher. When it is created it finds every Menu on its object and below it
// (inactive ones too) and keeps each by its concrete type, one menu per type; each menu's manager
// becomes this one. Its object is the parent of all editor menus: deactivating it hides them all.
class UIManager final : public Engine::Behaviour {
public:
    // Hides the active menu (if any) first; then activates the menu of that type, calls its OnShow
    // and, unless it is an overlay, makes it the active menu. Throws std::out_of_range for a type
    // without a menu.
    void Show(const std::type_info& type);
    // Deactivates the menu of that type, calls its OnHide and, when it is the active menu, leaves
    // no menu active. Throws std::out_of_range for a type without a menu.
    void Hide(const std::type_info& type);
    // Whether the menu of that type is active in the hierarchy. Throws std::out_of_range for a type
    // without a menu.
    [[nodiscard]] bool IsMenuActive(const std::type_info& type) const;

    template <class T>
    void Show() {
        Show(typeid(T));
    }
    template <class T>
    void Hide() {
        Hide(typeid(T));
    }
    template <class T>
    [[nodiscard]] bool IsMenuActive() const {
        return IsMenuActive(typeid(T));
    }

    // The menu shown last that is not an overlay, while it is shown; else nullptr.
    Menu* activeMenu() const { return activeMenu_.Get(); }
    // The menu of that type, or nullptr.
    Menu* GetMenu(const std::type_info& type) const;

protected:
    void Awake() override;

private:
    Menu& MenuOf(const std::type_info& type) const;

    std::unordered_map<std::type_index, Engine::Ref<Menu>> menus_;
    Engine::Ref<Menu> activeMenu_;
};

}  // namespace Corvane::Tessara::LevelEditor
