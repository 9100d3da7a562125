#pragma once

// The names by which the game presents and closes its screens and popups (IMain::Present and
// IMain::Close): each is the class name of the menu.
class Menus {
public:
    // Full-screen menus.
    static constexpr const char* LaunchMenu = "LaunchMenu";
    static constexpr const char* MainMenu = "MainMenu";
    static constexpr const char* InGameMenu = "InGameMenu";
    // Popups.
    static constexpr const char* PauseMenu = "PauseMenu";
    static constexpr const char* SettingsMenu = "SettingsMenu";
    static constexpr const char* CreditsMenu = "CreditsMenu";
    static constexpr const char* FailedPopup = "FailedPopup";
    static constexpr const char* RateUsPopup = "RateUsPopup";
    static constexpr const char* ClearColorRewardedPopup = "ClearColorRewardedPopup";
    static constexpr const char* ContinuePopup = "ContinuePopup";
    static constexpr const char* GenericPopup = "GenericPopup";
    static constexpr const char* GenericDialog = "GenericDialog";
    static constexpr const char* TutorialMenu = "TutorialMenu";
};
