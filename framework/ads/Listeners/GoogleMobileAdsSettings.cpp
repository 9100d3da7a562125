/*
 * Off-device bodies of the SDK switches: an entry point only logs the IosNativeCallUnavailable
 * warning, so DisableAllRequests leaves two log lines and changes no state.
 */
#include "framework/ads/Listeners/GoogleMobileAdsSettings.h"

#include "engine/Debug.h"
#include "framework/ads/Platform/IosNativeCall.h"

namespace Corvane::Framework::Services::Advertising {

void GoogleMobileAdsSettings::PInvoke::GoogleMobileAds_SetEnabled(bool) {
    Engine::Debug::LogWarning(IosNativeCallUnavailable);
}

bool GoogleMobileAdsSettings::PInvoke::GoogleMobileAds_GetStatus() {
    Engine::Debug::LogWarning(IosNativeCallUnavailable);
    // A fixed answer: it stays false even after GoogleMobileAds_SetEnabled(true).
    return false;
}

void GoogleMobileAdsSettings::DisableAllRequests() {
    Engine::Debug::Log("[GoogleAdmobSettings] Disabling all Google Ads related requests.");
    PInvoke::GoogleMobileAds_SetEnabled(false);
}

}  // namespace Corvane::Framework::Services::Advertising
