/*
 * Handles the settings screen: button presses switch sound or haptics, open the privacy settings
 * or a support mail, or close the menu, with a tap sound, an analytics event and a haptic around
 * the action. The switches' state is not stored here but read back from MenuFeedback, and the
 * icons are redrawn from it after a change and before the menu appears. In the two switch handlers
 * the order of feedback and switching decides which setting the feedback falls under.
 */
#include "game/menus/SettingsMenu.h"

#include "base/Text.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/GameLinks.h"
#include "game/menus/MenuFeedback.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/rules/Constants.h"
#include "game/rules/Services/GameServices.h"

namespace Corvane::MenuSystem {

namespace {

// The engine's URL escaping of a newline.
constexpr const char* kLineBreak = "%0a";

// Skips a button that the scene has not set, so a layout may leave some out.
void Wire(const Engine::Ref<Engine::Button>& button, const Engine::UiEvent<>::Listener& listener) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().AddListener(listener);
    }
}

}  // namespace

std::string SettingsMenu::SupportMailLink(const std::string& address, const std::string& subject,
                                          const std::string& userId, const std::string& version,
                                          std::int32_t buildNumber) {
    // The fixed text is already URL-escaped, while the arguments go in unchanged and must arrive
    // in a form a link can hold. User abc, version 1.2 and build 7 give
    // "User%20ID:%20abc%0aVersion:%201.2(7)%0a%0a" before the prompt to type.
    std::string body = "User%20ID:%20";
    body += userId;
    body += kLineBreak;
    body += "Version:%20";
    body += version;
    body += "(";
    Base::AppendInt(body, buildNumber);
    body += ")";
    body += kLineBreak;
    body += kLineBreak;
    body += "Type%20your%20message%20here:";
    body += kLineBreak;
    body += kLineBreak;
    return "mailto:" + address + "?subject=" + subject + "&body=" + body;
}

void SettingsMenu::Start() {
    sound_ = [this] { OnSound(); };
    haptic_ = [this] { OnHaptic(); };
    privacy_ = [this] { OnPrivacyPolicy(); };
    support_ = [this] { OnSupport(); };
    close_ = [this] { OnClose(); };
    Wire(soundButton, sound_);
    Wire(hapticButton, haptic_);
    Wire(privacyPolicyButton, privacy_);
    Wire(supportButton, support_);
    Wire(closeButton, close_);
}

void SettingsMenu::OnBeforeAppear() {
    UpdateSwitchIcons();
}

void SettingsMenu::UpdateSwitchIcons() {
    // Both icons are redrawn together, whichever switch was pressed.
    ShowSwitchIcons(hapticIcon.Get(), hapticSprites, soundIcon.Get(), soundSprites);
}

void SettingsMenu::OnSound() {
    // Before the switch: the tap is heard when muting, not when unmuting.
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::MuteEffects(!MenuFeedback::IsEffectsMuted());
    // Read again after the switch, so the event names the new state: muting sends "sound_off".
    MenuFeedback::UiEvent(MenuFeedback::IsEffectsMuted() ? "sound_off" : "sound_on", *this);
    UpdateSwitchIcons();
    MenuFeedback::Haptic();
}

void SettingsMenu::OnHaptic() {
    MenuFeedback::ToggleHaptics();
    UpdateSwitchIcons();
    // After the toggle, so this haptic falls under the new setting, not the old one.
    MenuFeedback::Haptic();
    MenuFeedback::UiEvent(MenuFeedback::IsHapticsDisabled() ? "haptic_off" : "haptic_on", *this);
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
}

void SettingsMenu::OnPrivacyPolicy() {
    using Corvane::Framework::Services::Compliance::IComplianceService;
    // Without the service just the settings page is left out; sound, event and haptic still
    // follow.
    if (auto compliance = GameServices::Find<IComplianceService>()) {
        compliance->ShowPrivacyPolicySettings();
    } else {
        Engine::Debug::LogWarning("No compliance service: the privacy settings are not shown");
    }
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("privacy_policy", *this);
    UpdateSwitchIcons();
    MenuFeedback::Haptic();
}

void SettingsMenu::OnSupport() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("contact_us", *this);
    using Corvane::Framework::Core::Infra::ApplicationInfo;
    using Corvane::Framework::Services::User::IUserService;
    auto user = GameServices::Find<IUserService>();
    // Without a user service the id is empty and the mail is still offered, with its version and
    // build number.
    const std::string link = SupportMailLink(GameLinks::SupportMailAddress(), GameLinks::SupportMailSubject(),
                                             user ? user->GetUserId() : std::string(),
                                             ApplicationInfo::Version(), ApplicationInfo::BuildNumber());
    // The mail composer reports nothing back; the menu stays open either way.
    (void)Engine::Application::OpenURL(link);
    MenuFeedback::Haptic();
}

void SettingsMenu::OnClose() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("close", *this);
    // Without a manager nothing is closed, but the press still gets its feedback.
    if (MenuManager* manager = menuManager()) {
        manager->Close<SettingsMenu>();
    }
    MenuFeedback::Haptic();
}

void SettingsMenu::OnCredits() {
    MenuFeedback::Sound(Constants::Audio::UI_TAP);
    MenuFeedback::UiEvent("credits", *this);
    if (MenuManager* manager = menuManager()) {
        // Presents the credits without asking the manager to close this menu.
        manager->Present<CreditsMenu>(false);
    }
}

}  // namespace Corvane::MenuSystem
