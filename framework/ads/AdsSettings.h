#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "framework/ads/AdDeviceType.h"
#include "framework/ads/AdType.h"
#include "framework/ads/Platform/ScreenMetrics.h"

namespace Corvane::Framework::Services::Advertising {

// The deployment's settings of the ad code: account configuration and platform-side names that
// the source does not carry. Every value is empty until the application's start-up sets it, here
// or from its settings file through Load/LoadFile; nothing here is logged. Main thread only.
//
// The settings file's object (every member optional, unknown members ignored):
//   "testAdUnitIds":   {"Mobile": {"Banner": id, "Interstitial": id, "RewardedVideo": id},
//                       "Tablet": {...}}          the test units' ad unit ids
//   "testCredentials": {"admobAppIdentifier": text, ...}   the twelve test credentials, by
//                       the names of AdTestContextInitializer
//   "adapterConfigurationClassNames": {"FyberAndroid": text, ...}   by the generic network
//                       entry's class name: AppLovinAndroid, FyberAndroid, SmaatoAndroid,
//                       InMobiAndroid, FyberiOS, SmaatoiOS, InMobiiOS
//   "facebookAndroidHelperClassName": text   the app's Java helper class with the static "setLDU"
//   "screen": {"width": int, "height": int, "dpi": number}   the display when there is no engine
//                       window (headless)
class AdsSettings {
public:
    // The ad unit id of the test unit of a device class and format; "" while unset.
    static std::string TestAdUnitId(AdDeviceType deviceType, AdType adType);
    static void TestAdUnitId(AdDeviceType deviceType, AdType adType, std::string adUnitId);

    // A test credential by its name; none while unset.
    static std::optional<std::string> TestCredential(std::string_view name);
    static void TestCredential(std::string_view name, std::string value);

    // The adapter-configuration class name of a generic network entry; "" while unset.
    static std::string AdapterConfigurationClassName(std::string_view adapter);
    static void AdapterConfigurationClassName(std::string_view adapter, std::string className);

    static std::string FacebookAndroidHelperClassName();
    static void FacebookAndroidHelperClassName(std::string className);

    // The display in place of the engine's screen; none: the engine's.
    static std::optional<ScreenMetrics> Screen();
    static void Screen(std::optional<ScreenMetrics> screen);

    // Takes the members of a settings object. False, changing nothing, for text that is not a
    // JSON object or a member of the wrong shape.
    [[nodiscard]] static bool Load(std::string_view jsonText);
    // The same for a file; false when it cannot be read.
    [[nodiscard]] static bool LoadFile(const std::filesystem::path& path);

    // Forgets every value.
    static void Clear();
};

}  // namespace Corvane::Framework::Services::Advertising
