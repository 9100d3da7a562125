#pragma once

#include <optional>
#include <string>

namespace Corvane::Framework::Services::Advertising {

// A value for AdMob's optional "ad_test_device_identifier" on Android: the MD5, as 32 lower-case
// hex digits, of the device's secure setting "android_id".
class GoogleAndroidTestDeviceIdentifierProvider {
public:
    // None without an Android runtime, when the setting has no value, or when reading it fails
    // (the failure is written to the engine's log). The engine's Java bridge cannot yet hand the
    // content resolver to android.provider.Settings$Secure.getString, so on Android the read
    // fails that way.
    static std::optional<std::string> GetTestDeviceIdentifier();
};

}  // namespace Corvane::Framework::Services::Advertising
