/*
 * Wires the prompt's buttons once, before the popup is first enabled, and answers a press with
 * feedback, analytics and closing. The tint is refreshed in two ways: from the current theme
 * whenever the popup is about to appear, and from the given id when a theme event arrives.
 * Buttons, background and menu manager may each be missing; the step that needs them is then
 * skipped.
 */
#include "game/menus/RateUsPopup.h"

#include "engine/Application.h"
#include "engine/Debug.h"
#include "game/menus/GameLinks.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/ThemeData.h"

namespace Corvane::MenuSystem {

std::string RateUsPopup::StoreLink() {
    return GameLinks::StoreLink();
}

void RateUsPopup::InitBeforeEnable() {
    // A reference that tests false once the popup has gone, so a listener that outlives it does
    // nothing.
    Engine::Ref<RateUsPopup> self(this);
    if (approveButton) {
        approveButton->onClick().AddListener([self] {
            if (self) {
                self->OnApprove();
            }
        });
    }
    // One listener serves both decline and close, so their presses cannot be told apart
    // afterwards.
    const Engine::UiEvent<>::Listener close = [self] {
        if (self) {
            self->OnClose();
        }
    };
    if (declineButton) {
        declineButton->onClick().AddListener(close);
    }
    if (closeButton) {
        closeButton->onClick().AddListener(close);
    }
    PopupFeedback::ListenToTheme(this);
}

void RateUsPopup::OnBeforeAppear() {
    TintBackground(nullptr);
}

void RateUsPopup::OnTheme(PlayerEntity& /*entity*/, const std::string& current,
                          const std::vector<std::string>& /*purchasedThemes*/) {
    TintBackground(&current);
}

void RateUsPopup::TintBackground(const std::string* themeId) {
    // Null asks for the current theme; an id, even an empty one, is looked up as given.
    const auto theme = themeId ? PopupFeedback::Theme(*themeId) : PopupFeedback::CurrentTheme();
    if (theme && backgroundImage) {
        backgroundImage->color(theme->popupBackgroundColor);
    }
}

void RateUsPopup::OnApprove() {
    PopupFeedback::Haptic();
    PopupFeedback::UIEvent("rate_us_popup", *this);
    PopupFeedback::Sound(Constants::Audio::PLAY);
    const std::string link = StoreLink();
    if (link.empty()) {
        Engine::Debug::LogWarning(std::string("The settings give no ") + GameLinks::Context + "/" +
                                  GameLinks::StoreLinkKey + ": the store page is not opened");
    } else if (!Engine::Application::OpenURL(link)) {
        // The engine has logged why.
        Engine::Debug::LogWarning("The store page could not be opened");
    }
    // Reached whether or not the store page opened, so approving always asks for the popup to
    // close.
    if (MenuManager* manager = menuManager()) {
        manager->Close<RateUsPopup>();
    }
}

void RateUsPopup::OnClose() {
    PopupFeedback::Haptic();
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    PopupFeedback::UIEvent("rate_us_popup", *this);
    if (MenuManager* manager = menuManager()) {
        manager->Close<RateUsPopup>();
    }
}

}  // namespace Corvane::MenuSystem
