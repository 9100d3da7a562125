#pragma once

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/RichLabel.h"
#include "game/menus/MenuSystem/Menu.h"

namespace Corvane::MenuSystem {

// A popup filled from the ui context's generic-popup entity when it appears: title, text, the
// action button's caption and callback, a picture and whether it may be closed. The action button,
// the picture and the close button show only when the entity holds a callback, a sprite and the
// close flag. The action button does only what its callback does; it does not close the popup.
class GenericPopup final : public Menu {
public:
    // Scene data.
    Engine::Ref<Engine::RichLabel> title;
    Engine::Ref<Engine::RichLabel> text;
    Engine::Ref<Engine::RichLabel> buttonText;
    Engine::Ref<Engine::Image> image;
    Engine::Ref<Engine::Button> button;
    Engine::Ref<Engine::Button> closeButton;

    // Sound "ui_tap"; "close"; this popup closed.
    void OnClose();

protected:
    void Start() override;
    void OnBeforeAppear() override;
    void OnDestroy() override;

private:
    Engine::UiEvent<>::Listener closeListener_;
    Engine::UiEvent<>::Listener actionListener_;
};

}  // namespace Corvane::MenuSystem
