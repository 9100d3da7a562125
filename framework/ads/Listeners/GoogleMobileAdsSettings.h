#pragma once

namespace Corvane::Framework::Services::Advertising {

// Switches of Google's mobile ads SDK on iOS. Its native entry points exist only on an iOS
// device; elsewhere each writes a line to the engine's warning log.
class GoogleMobileAdsSettings {
public:
    class PInvoke {
    public:
        static void GoogleMobileAds_SetEnabled(bool value);
        // False off iOS.
        static bool GoogleMobileAds_GetStatus();
    };

    // Writes "[GoogleAdmobSettings] Disabling all Google Ads related requests." to the engine's
    // log, then switches the SDK off.
    static void DisableAllRequests();
    static bool GetStatus() { return PInvoke::GoogleMobileAds_GetStatus(); }
};

}  // namespace Corvane::Framework::Services::Advertising
