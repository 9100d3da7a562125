#pragma once

#include <cstdint>
#include <string>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/menus/PauseMenu.h"

namespace Corvane::MenuSystem {

// The settings popup of the main menu: the sound and haptic switches, the privacy settings of the
// compliance service and the support mail ("contact us"). Its credits handler is not wired to any
// control.
class SettingsMenu final : public Menu {
public:
    // Scene data.
    Engine::Ref<Engine::Button> soundButton;
    Engine::Ref<Engine::Button> privacyPolicyButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Button> hapticButton;
    Engine::Ref<Engine::Button> supportButton;
    Engine::Ref<Engine::Image> soundIcon;
    Engine::Ref<Engine::Image> hapticIcon;
    SwitchSprites soundSprites;
    SwitchSprites hapticSprites;

    // "mailto:" + address + "?subject=" + subject + "&body=" + the body: "User%20ID:%20", the
    // user id, an escaped line break, "Version:%20", the version, the build number in brackets,
    // two escaped line breaks, "Type%20your%20message%20here:" and two escaped line breaks. The
    // subject is given URL-encoded; the user id and the version go in as they are.
    static std::string SupportMailLink(const std::string& address, const std::string& subject,
                                       const std::string& userId, const std::string& version,
                                       std::int32_t buildNumber);

protected:
    void Start() override;
    void OnBeforeAppear() override;

private:
    void OnSound();
    void OnHaptic();
    void OnPrivacyPolicy();
    void OnSupport();
    void OnClose();
    void OnCredits();
    void UpdateSwitchIcons();

    Engine::UiEvent<>::Listener sound_;
    Engine::UiEvent<>::Listener haptic_;
    Engine::UiEvent<>::Listener privacy_;
    Engine::UiEvent<>::Listener support_;
    Engine::UiEvent<>::Listener close_;
};

}  // namespace Corvane::MenuSystem
