#include "game/menus/MenuFeedback.h"

#include "framework/haptic/HapticType.h"
#include "game/menus/MenuSystem/Menu.h"
#include "game/rules/Analytics/AnalyticsGameUtils.h"
#include "game/rules/Services/GameServices.h"

namespace Corvane::MenuSystem {

namespace {

using Corvane::Framework::Services::Audio::IAudioService;
using Corvane::Framework::Services::HapticService::HapticService;
using Corvane::Framework::Services::HapticService::HapticType;

}  // namespace

void MenuFeedback::Sound(const char* effect) {
    if (auto audio = GameServices::Find<IAudioService>()) {
        // A clip that cannot play is logged by the audio service; the press goes on without it.
        (void)audio->PlayEffect(effect, 1.0f, 1.0f);
    }
}

void MenuFeedback::Haptic() {
    if (auto haptic = GameServices::Find<HapticService>()) {
        haptic->TriggerHaptic(HapticType::LightImpact);
    }
}

void MenuFeedback::UiEvent(const std::string& type, const Menu& menu) {
    AnalyticsGameUtils::SendUIEvent(type, menu.ClassName());
}

bool MenuFeedback::IsEffectsMuted() {
    auto audio = GameServices::Find<IAudioService>();
    return audio && audio->IsEffectsMuted();
}

void MenuFeedback::MuteEffects(bool muted) {
    if (auto audio = GameServices::Find<IAudioService>()) {
        // Refused only for a service that is not ready; the icons show what the service holds.
        (void)audio->MuteEffects(muted);
    }
}

bool MenuFeedback::IsHapticsDisabled() {
    auto haptic = GameServices::Find<HapticService>();
    return haptic && haptic->IsDisabled();
}

void MenuFeedback::ToggleHaptics() {
    if (auto haptic = GameServices::Find<HapticService>()) {
        haptic->ToggleHaptics();
    }
}

}  // namespace Corvane::MenuSystem
