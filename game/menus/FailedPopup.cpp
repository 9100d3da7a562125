/*
 * Ends a round on screen: shows the score, counts the game as played and offers a retry or a
 * return to the main menu. Both buttons work through two independent parts, the menu manager for
 * the popups and IMain for the game itself, and either may be absent without blocking the other.
 */
#include "game/menus/FailedPopup.h"

#include "engine/Debug.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/ThemeData.h"

namespace Corvane::MenuSystem {

// The listeners test a Ref first, so a tap after the popup's destruction is ignored.
void FailedPopup::InitBeforeEnable() {
    Engine::Ref<FailedPopup> self(this);
    if (closeButton) {
        closeButton->onClick().AddListener([self] {
            if (self) {
                self->OnClose();
            }
        });
    }
    if (retryButton) {
        retryButton->onClick().AddListener([self] {
            if (self) {
                self->OnRetry();
            }
        });
    }
    PopupFeedback::ListenToTheme(this);
}

void FailedPopup::OnBeforeAppear() {
    if (scoreText) {
        GameEntity* session = Contexts::sharedInstance().game().gameSessionEntity();
        if (session && session->hasScore()) {
            scoreText->text(std::to_string(session->score().value));
        }
    }
    TintBackground(nullptr);
    // The game is counted here, at the popup's appearance and not at a button, so presenting it
    // twice for one round would count two games.
    PlayerUtils::IncGamesPlayed();
}

void FailedPopup::OnTheme(PlayerEntity& /*entity*/, const std::string& current,
                          const std::vector<std::string>& /*purchasedThemes*/) {
    TintBackground(&current);
}

// A null id selects the current theme. If no theme is found, the background keeps its colour.
void FailedPopup::TintBackground(const std::string* themeId) {
    const auto theme = themeId ? PopupFeedback::Theme(*themeId) : PopupFeedback::CurrentTheme();
    if (theme && backgroundImage) {
        backgroundImage->color(theme->popupBackgroundColor);
    }
}

void FailedPopup::OnRetry() {
    PopupFeedback::Haptic();
    PopupFeedback::UIEvent("retry", *this);
    PopupFeedback::Sound(Constants::Audio::PLAY);
    // The in-game menu is presented before the restart, so it is already requested when the new
    // round begins.
    if (MenuManager* manager = menuManager()) {
        manager->Close<FailedPopup>();
        manager->Present(Menus::InGameMenu, false);
    }
    if (IMain* main = IMain::Instance()) {
        main->Restart();
    } else {
        Engine::Debug::LogWarning("No Main: the game is not restarted");
    }
}

void FailedPopup::OnClose() {
    PopupFeedback::Haptic();
    PopupFeedback::Sound(Constants::Audio::UI_TAP);
    PopupFeedback::UIEvent("close", *this);
    // The reverse of OnRetry: the game is ended first, and only then does the main menu take the
    // popup's place. Without IMain the menus still change, and a warning is logged.
    if (IMain* main = IMain::Instance()) {
        main->EndGame();
    } else {
        Engine::Debug::LogWarning("No Main: the game is not ended");
    }
    if (MenuManager* manager = menuManager()) {
        manager->Close<FailedPopup>();
        manager->Present(Menus::MainMenu, false);
    }
}

}  // namespace Corvane::MenuSystem
