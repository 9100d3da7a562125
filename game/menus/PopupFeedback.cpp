/*
 * Gives popups one short call for each kind of feedback or theme lookup. The sound, haptic and
 * theme calls look their service up afresh and keep nothing between calls, so they need no set-up
 * order and start working as soon as a service is registered. Analytics events and theme
 * registration go through a static sender and the shared player context instead.
 */
#include "game/menus/PopupFeedback.h"

#include "framework/audio/IAudioService.h"
#include "framework/haptic/HapticService.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"

namespace Corvane::MenuSystem {

void PopupFeedback::Sound(const char* id) {
    if (auto audio = GameServices::Find<Framework::Services::Audio::IAudioService>()) {
        // A clip that cannot play is logged by the audio service; the press goes on without it.
        (void)audio->PlayEffect(id, 1.0f, 1.0f);
    }
}

void PopupFeedback::Haptic() {
    if (auto haptic = GameServices::Find<Framework::Services::HapticService::HapticService>()) {
        haptic->TriggerHaptic(Framework::Services::HapticService::HapticType::LightImpact);
    }
}

void PopupFeedback::UIEvent(const std::string& type, const Menu& menu) {
    AnalyticsGameUtils::SendUIEvent(type, menu.ClassName());
}

std::shared_ptr<const ThemeData> PopupFeedback::CurrentTheme() {
    auto themes = GameServices::Find<ThemeDataService>();
    // RateUsPopup tests the result and leaves its background as it is on null.
    return themes ? themes->GetCurrentThemeData() : nullptr;
}

std::shared_ptr<const ThemeData> PopupFeedback::Theme(const std::string& id) {
    auto themes = GameServices::Find<ThemeDataService>();
    return themes ? themes->GetThemeDataWithId(id) : nullptr;
}

void PopupFeedback::ListenToTheme(IThemeListener* listener) {
    // Another call with the same listener makes a second entity and a second registration, so a
    // popup calls this once, while it initialises.
    Contexts::sharedInstance().player().CreateEntity()->AddThemeListener(listener);
}

}  // namespace Corvane::MenuSystem
