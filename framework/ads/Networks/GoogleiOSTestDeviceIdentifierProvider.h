#pragma once

#include <optional>
#include <string>

namespace Corvane::Framework::Services::Advertising {

// A value for AdMob's optional "ad_test_device_identifier" on iOS: the MD5, as 32 lower-case hex
// digits, of the advertising identifier. Off iOS there is no identifier and the answer is none.
class GoogleiOSTestDeviceIdentifierProvider {
public:
    class PInvoke {
    public:
        // None off iOS; logs nothing.
        static std::optional<std::string> GoogleMobileAds_GetAdvertisingIdentifier() { return std::nullopt; }
    };

    static std::optional<std::string> GetTestDeviceIdentifier();
};

}  // namespace Corvane::Framework::Services::Advertising
