/*
 * Fills one reusable popup from the model each time it appears, and connects the buttons. The
 * close listener is added once in Start, while the action listener is replaced at each appearance
 * that brings a callback. Both are kept in members so that OnDestroy can remove them.
 */
#include "game/menus/GenericPopup.h"

#include <string>

#include "engine/GameObject.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/model/Contexts.h"
#include "game/model/Ui/UiContext.h"
#include "game/rules/Constants.h"

namespace Corvane::MenuSystem {

void GenericPopup::Start() {
    Engine::Ref<GenericPopup> self(this);
    closeListener_ = [self] {
        if (self) {
            self->OnClose();
        }
    };
    if (closeButton) {
        closeButton->onClick().AddListener(closeListener_);
    }
}

void GenericPopup::OnBeforeAppear() {
    UiEntity* popup = Contexts::sharedInstance().ui().genericPopupEntity();
    if (title) {
        title->text(popup && popup->hasTitleText() ? popup->titleText().value : std::string());
    }
    if (buttonText) {
        buttonText->text(popup && popup->hasButtonText() ? popup->buttonText().value : std::string());
    }
    if (text) {
        text->text(popup && popup->hasInfoText() ? popup->infoText().value : std::string());
    }

    // An entity may carry the component with an empty callback, so the function itself is tested
    // too.
    const bool hasAction = popup && popup->hasButtonAction() && popup->buttonAction().value;
    if (button) {
        button->gameObject()->SetActive(hasAction);
        if (hasAction) {
            // Clearing first keeps callbacks from piling up: without it, a second appearance would
            // make one tap run both the old and the new callback.
            button->onClick().RemoveAllListeners();
            actionListener_ = popup->buttonAction().value;
            button->onClick().AddListener(actionListener_);
        }
    }

    SpriteRef sprite = popup && popup->hasInfoImage() ? popup->infoImage().sprite : nullptr;
    if (image) {
        // The sprite is set before SetNativeSize, which takes the size from it. A null sprite
        // hides the image.
        image->sprite(sprite);
        image->SetNativeSize();
        image->gameObject()->SetActive(sprite != nullptr);
    }
    if (closeButton) {
        closeButton->gameObject()->SetActive(popup && popup->isCloseButton());
    }
}

void GenericPopup::OnClose() {
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    PopupFeedback::UIEvent("close", *this);
    if (MenuManager* manager = menuManager()) {
        manager->Close<GenericPopup>();
    }
}

void GenericPopup::OnDestroy() {
    if (closeButton && closeListener_) {
        closeButton->onClick().RemoveListener(closeListener_);
    }
    // The action listener is empty if no appearance ever brought a callback.
    if (button && actionListener_) {
        button->onClick().RemoveListener(actionListener_);
    }
}

}  // namespace Corvane::MenuSystem
