/*
 * Drives the pause popup: button taps become calls to the menu manager, the game, analytics and
 * the feedback services, and theme events repaint the popup. InitBeforeEnable connects the buttons
 * and registers the theme listener, and OnBeforeAppear refreshes the icons before the popup is
 * shown. Leaving a game through home or retry first records how the session ended, then sends the
 * end-game event, and after that closes the popup and ends or restarts the game. The switches keep
 * no state here; their icons are drawn from what MenuFeedback reports.
 */
#include "game/menus/PauseMenu.h"

#include "game/menus/MainMenu.h"
#include "game/menus/MenuFeedback.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/SwitchGlyph.h"
#include "game/menus/ThemeIcon.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"

namespace Corvane::MenuSystem {

namespace {

// The running session's end type, before the end-game event reads it.
void SetEndType(const char* endType) {
    GameContext& game = Contexts::sharedInstance().game();
    // Without a session, or with a session that has no data, nothing is written.
    if (game.hasGameSession() && game.gameSession().data) {
        game.gameSession().data->endType = endType;
    }
}

// Scene references can be unset, so a missing button is skipped. The listener is a member of the
// menu rather than a temporary, so that the same object can be handed to Unwire later.
void Wire(const Engine::Ref<Engine::Button>& button, const Engine::UiEvent<>::Listener& listener) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().AddListener(listener);
    }
}

void Unwire(const Engine::Ref<Engine::Button>& button, const Engine::UiEvent<>::Listener& listener) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().RemoveListener(listener);
    }
}

}  // namespace

void ShowSwitchIcons(Engine::Image* hapticIcon, const SwitchSprites& hapticSprites, Engine::Image* soundIcon,
                     const SwitchSprites& soundSprites) {
    // The flag is passed as off, matching the sprite order, and inverted for the glyph: with sound
    // muted, sprite 1 is shown and the glyph gets Show(false). An icon without a SwitchGlyph just
    // changes its sprite.
    auto show = [](Engine::Image* icon, const SwitchSprites& sprites, bool off) {
        if (!icon) {
            return;
        }
        icon->sprite(sprites[off ? 1 : 0]);
        if (auto* glyph = icon->gameObject()->GetComponent<SwitchGlyph>()) {
            glyph->Show(!off);
        }
    };
    show(hapticIcon, hapticSprites, MenuFeedback::IsHapticsDisabled());
    show(soundIcon, soundSprites, MenuFeedback::IsEffectsMuted());
}

void PauseMenu::InitBeforeEnable() {
    playerContext_ = &Contexts::sharedInstance().player();
    resume_ = [this] { OnResume(); };
    home_ = [this] { OnHome(); };
    retry_ = [this] { OnRetry(); };
    sound_ = [this] { OnSound(); };
    theme_ = [this] { OnThemeButton(); };
    haptic_ = [this] { OnHaptic(); };
    Wire(resumeButton, resume_);
    Wire(homeButton, home_);
    Wire(retryButton, retry_);
    Wire(soundButton, sound_);
    Wire(themeButton, theme_);
    Wire(hapticButton, haptic_);
    // The theme listener sits on a player entity created for this menu. The cast picks the
    // IThemeListener part of the object, and the same pointer is both registered and kept, so the
    // two refer to the same listener.
    PlayerEntity* listener = playerContext_->CreateEntity();
    listener->AddThemeListener(static_cast<IThemeListener*>(this));
    listeners_.Keep(listener->themeListener().value, static_cast<IThemeListener*>(this));
}

void PauseMenu::OnBeforeAppear() {
    // The settings and the theme may have changed while the popup was closed, so the icons are
    // read afresh on every appearance.
    UpdateSwitchIcons();
    ThemeIcon::ShowNextTheme(themeIcon.Get());
}

void PauseMenu::UpdateSwitchIcons() {
    ShowSwitchIcons(hapticIcon.Get(), hapticSprites, soundIcon.Get(), soundSprites);
}

void PauseMenu::OnTheme(PlayerEntity& /*entity*/, const std::string& current,
                        const std::vector<std::string>& /*purchasedThemes*/) {
    // The icon is updated before the checks below, so it follows the theme even when there is no
    // background image or theme service.
    ThemeIcon::ShowNextTheme(themeIcon.Get());
    Engine::Image* background = backgroundImage.Get();
    auto themes = GameServices::Find<ThemeDataService>();
    if (!background || !themes) {
        return;
    }
    if (std::shared_ptr<const ThemeData> theme = themes->GetThemeDataWithId(current)) {
        // The colour is copied, so the shared theme data stays unchanged and repeated events do
        // not add up. A popup alpha of 0.9 gives 0.6 each time. An id without theme data leaves
        // the background as it was.
        Engine::Color tint = theme->popupBackgroundColor;
        tint.a -= 0.3f;
        background->color(tint);
    }
}

void PauseMenu::OnResume() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("resume", *this);
    if (MenuManager* manager = menuManager()) {
        manager->Close<PauseMenu>();
    }
    MenuFeedback::Haptic();
}

void PauseMenu::OnHome() {
    MenuFeedback::Haptic();
    // The end type has to be in the session before SendEndGameEvent reads it, and the event goes
    // out before EndGame is called.
    SetEndType("backtomenu");
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    AnalyticsGameUtils::SendEndGameEvent();
    MenuFeedback::UiEvent("home", *this);
    MenuManager* manager = menuManager();
    if (manager) {
        // Closing comes first, so the popup is out of the way when the main menu replaces the
        // current full menu. Passing false makes that replacement immediate.
        manager->Close<PauseMenu>();
        manager->Present<MainMenu>(false);
    }
    if (IMain* main = IMain::Instance()) {
        main->EndGame();
    }
    AdPacing::ShowInterstitialWithRules();
}

void PauseMenu::OnRetry() {
    // The same order as in OnHome: end type, event, then the game call. No menu is presented,
    // because closing the popup reveals what lies under it.
    SetEndType("restart");
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    AnalyticsGameUtils::SendEndGameEvent();
    MenuFeedback::UiEvent("retry", *this);
    if (MenuManager* manager = menuManager()) {
        manager->Close<PauseMenu>();
    }
    if (IMain* main = IMain::Instance()) {
        main->Restart();
    }
    PlayerUtils::IncGamesPlayed();
    AdPacing::ShowInterstitialWithRules();
    MenuFeedback::Haptic();
}

void PauseMenu::OnThemeButton() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    // The tap just issues a command on a new entity; repainting the icon and background is left to
    // OnTheme.
    Contexts::sharedInstance().player().CreateEntity()->AddChangeThemeCommand(PlayerUtils::GetNextTheme());
    MenuFeedback::Haptic();
    MenuFeedback::UiEvent("theme_change", *this);
}

void PauseMenu::OnSound() {
    MenuFeedback::Haptic();
    // The toggle precedes the tap sound, the event name and the icons, so all three go by the new
    // setting: tapping while muted reports "sound_on".
    MenuFeedback::MuteEffects(!MenuFeedback::IsEffectsMuted());
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent(MenuFeedback::IsEffectsMuted() ? "sound_off" : "sound_on", *this);
    UpdateSwitchIcons();
}

void PauseMenu::OnHaptic() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    // The haptic pulse is requested after the toggle and so falls under the new setting, as do the
    // icon and the event name.
    MenuFeedback::ToggleHaptics();
    UpdateSwitchIcons();
    MenuFeedback::Haptic();
    MenuFeedback::UiEvent(MenuFeedback::IsHapticsDisabled() ? "haptic_off" : "haptic_on", *this);
}

void PauseMenu::OnDestroy() {
    Unwire(resumeButton, resume_);
    Unwire(homeButton, home_);
    Unwire(soundButton, sound_);
    listeners_.RemoveAll();
}

}  // namespace Corvane::MenuSystem
