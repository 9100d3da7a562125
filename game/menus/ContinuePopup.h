#pragma once

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuSystem/Menu.h"

namespace Corvane::MenuSystem {

// A popup with the session's score whose close leads to the game-over popup. The game never
// presents it.
class ContinuePopup final : public Menu {
public:
    // Scene data.
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::RichLabel> score;

    // Sound "ui_tap"; "close"; this popup closed; the game-over popup presented.
    void OnClose();

protected:
    void Awake() override;
    void OnBeforeAppear() override;
};

}  // namespace Corvane::MenuSystem
