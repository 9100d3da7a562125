#pragma once

#include "engine/GameObject.h"
#include "engine/UI/Button.h"
#include "game/app/Main.h"
#include "game/menus/MainMenu.h"
#include "game/menus/MenuSystem/MenuManager.h"

namespace GameTestSupport {

// The Play button of the main menu once that menu is presented and the button takes presses (it
// is interactable and shown); nullptr before, or without Main or its menu manager. Tests and
// benchmarks press it the way a player does: button->onClick().Invoke().
inline Engine::Button* MainMenuPlayButton(const Main* main) {
    if (main == nullptr || main->menuManager() == nullptr) {
        return nullptr;
    }
    auto* menu = dynamic_cast<Corvane::MenuSystem::MainMenu*>(main->menuManager()->GetPresentingMenu());
    if (menu == nullptr || !menu->playButton || !menu->playButton->IsInteractable() ||
        !menu->playButton->gameObject()->activeInHierarchy()) {
        return nullptr;
    }
    return menu->playButton.Get();
}

}  // namespace GameTestSupport
