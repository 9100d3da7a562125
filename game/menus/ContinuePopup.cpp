/*
 * Puts the session's score on a popup and, when its button is tapped, replaces it with the
 * game-over popup.
 */
#include "game/menus/ContinuePopup.h"

#include <string>

#include "game/menus/FailedPopup.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"

namespace Corvane::MenuSystem {

void ContinuePopup::Awake() {
    if (closeButton) {
        Engine::Ref<ContinuePopup> self(this);
        closeButton->onClick().AddListener([self] {
            if (self) {
                self->OnClose();
            }
        });
    }
}

void ContinuePopup::OnBeforeAppear() {
    GameEntity* session = Contexts::sharedInstance().game().gameSessionEntity();
    // If the label, the session or its score is absent, the label keeps the text it had.
    if (score && session && session->hasScore()) {
        score->text(std::to_string(session->score().value));
    }
}

void ContinuePopup::OnClose() {
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    PopupFeedback::UIEvent("close", *this);
    // The replacement depends on the manager: without one, the sound and the event still happen
    // but the popup stays.
    if (MenuManager* manager = menuManager()) {
        manager->Close<ContinuePopup>();
        manager->Present<FailedPopup>(false);
    }
}

}  // namespace Corvane::MenuSystem
