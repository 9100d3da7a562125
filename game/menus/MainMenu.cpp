/*
 * Connects the three main menu buttons and keeps the high score and the theme icon current. Each
 * display has one refresh method, called on appearance and again from the model's events, which is
 * why the event arguments go unused. The theme button does not redraw anything itself: it posts a
 * command, and the icon follows when a theme event arrives.
 */
#include "game/menus/MainMenu.h"

#include "base/Text.h"
#include "engine/Resources.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/MenuFeedback.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/ThemeIcon.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "game/rules/IMain.h"
#include "game/rules/PlayerUtils.h"

namespace Corvane::MenuSystem {

void MainMenu::InitBeforeEnable() {
    // The listeners are kept in members because OnDestroy needs the same ones to remove them. They
    // capture a plain this, so that removal must happen before the menu is gone.
    play_ = [this] { OnPlay(); };
    settings_ = [this] { OnSettings(); };
    theme_ = [this] { OnThemeButton(); };
    if (Engine::Button* b = playButton.Get()) {
        b->onClick().AddListener(play_);
    }
    if (Engine::Button* b = settingsButton.Get()) {
        b->onClick().AddListener(settings_);
    }
    if (Engine::Button* b = themeButton.Get()) {
        b->onClick().AddListener(theme_);
    }
    playerContext_ = &Contexts::sharedInstance().player();
    PlayerEntity* listener = playerContext_->CreateEntity();
    listener->AddThemeListener(static_cast<IThemeListener*>(this));
    listeners_.Keep(listener->themeListener().value, static_cast<IThemeListener*>(this));
    // One entity carries both registrations, and each list is kept separately so that both can be
    // undone.
    listener->AddLevelScoresListener(static_cast<ILevelScoresListener*>(this));
    listeners_.Keep(listener->levelScoresListener().value, static_cast<ILevelScoresListener*>(this));
}

void MainMenu::OnBeforeAppear() {
    ShowHiScore();
    UpdateThemeIcon();
}

void MainMenu::OnTheme(PlayerEntity& /*entity*/, const std::string& /*current*/,
                       const std::vector<std::string>& /*purchasedThemes*/) {
    UpdateThemeIcon();
}

void MainMenu::OnLevelScores(PlayerEntity& /*entity*/, const LevelScoreMap& /*values*/) {
    ShowHiScore();
}

void MainMenu::ShowHiScore() {
    if (Engine::RichLabel* label = hiscore.Get()) {
        std::string text;
        Base::AppendInt(text, PlayerUtils::GetHiScore());
        label->text(std::move(text));
    }
}

void MainMenu::UpdateThemeIcon() {
    ThemeIcon::ShowNextTheme(themeIcon.Get());
}

void MainMenu::OnPlay() {
    MenuFeedback::Sound(Constants::Audio::PLAY);
    if (IMain* main = IMain::Instance()) {
        // The game is started before the in-game screen is presented, because that screen reads
        // the session's score as it appears.
        main->Play(PlayerUtils::GetCurrentLevel());
    }
    MenuManager* manager = menuManager();
    if (manager) {
        manager->Present<InGameMenu>(false);
    }
    MenuFeedback::UiEvent("play", *this);
    if (manager) {
        Menu* top = manager->GetPresentingPopup();
        // The null test comes first, as typeid on a dereferenced null pointer throws. The
        // comparison is on the exact class, so a different popup on top is left open.
        if (top && typeid(*top) == typeid(SettingsMenu)) {
            manager->Close<SettingsMenu>();
        }
    }
    MenuFeedback::Haptic();
}

void MainMenu::OnSettings() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    if (MenuManager* manager = menuManager()) {
        manager->Present<SettingsMenu>(false);
    }
    MenuFeedback::UiEvent("settings", *this);
    MenuFeedback::Haptic();
}

void MainMenu::OnThemeButton() {
    // The command goes on a fresh entity, and the next theme is worked out at the moment of the
    // press.
    Contexts::sharedInstance().player().CreateEntity()->AddChangeThemeCommand(PlayerUtils::GetNextTheme());
    MenuFeedback::Haptic();
    MenuFeedback::UiEvent("theme_change", *this);
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
}

void MainMenu::OnDestroy() {
    if (Engine::Button* b = playButton.Get()) {
        b->onClick().RemoveListener(play_);
    }
    if (Engine::Button* b = settingsButton.Get()) {
        b->onClick().RemoveListener(settings_);
    }
    if (Engine::Button* b = themeButton.Get()) {
        b->onClick().RemoveListener(theme_);
    }
    listeners_.RemoveAll();
}

}  // namespace Corvane::MenuSystem
