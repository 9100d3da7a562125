#pragma once

#include "engine/Behaviour.h"
#include "engine/Object.h"

namespace Corvane::Tessara::LevelEditor {

class UIManager;

// The base of the editor's menus, switched by the editor's UIManager; unrelated to the game's
// menu system. An overlay menu never becomes the manager's active menu, so showing another menu
// does not hide it.
class Menu : public Engine::Behaviour {
public:
    // Set in the scene.
    bool isOverlay = false;

    // The manager that found the menu under its object; nullptr before that.
    UIManager* manager() const;

    // Called by the manager right after it activated, and after it deactivated, the menu's object.
    virtual void OnShow() {}
    virtual void OnHide() {}
    // Keeps the manager (the manager sets it itself when it is created).
    void Initalize(UIManager* uiManager);

private:
    Engine::Ref<Engine::Behaviour> manager_;
};

}  // namespace Corvane::Tessara::LevelEditor
