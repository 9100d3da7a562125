#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/EnumNames.h"
#include "base/Event.h"
#include "base/OrderedMap.h"
#include "framework/ads/Networks/MediatedNetwork.h"

namespace Corvane::Framework::Services::Advertising::Mediation {

// Where the SDK places a banner; the numbers are those of the ad service's BannerPosition.
enum class SdkBannerPosition : std::int32_t {
    TopLeft = 0,
    TopCenter = 1,
    TopRight = 2,
    Centered = 3,
    BottomLeft = 4,
    BottomCenter = 5,
    BottomRight = 6,
};
BASE_ENUM_NAMES(SdkBannerPosition, TopLeft, TopCenter, TopRight, Centered, BottomLeft, BottomCenter,
                BottomRight)

enum class SdkLogLevel : std::int32_t { None = 0, Info = 1, Debug = 2 };
BASE_ENUM_NAMES(SdkLogLevel, None, Info, Debug)

// What the SDK is initialised with: one of the app's ad unit ids, the mediated networks in the
// order they are to be tried, and how much the SDK itself logs.
struct SdkConfiguration {
    std::string adUnitId;
    std::vector<std::shared_ptr<const MediatedNetwork>> mediatedNetworks;
    SdkLogLevel logLevel = SdkLogLevel::None;
};

// Settings handed to the networks with a rewarded-video request, by key.
using SdkMediationSettings = Base::OrderedMap<std::string, std::string>;

// The SDK's notifications. Each carries the network ad unit id it concerns; the SDK raises them on
// the main thread from its frame tick, never inside the call that caused them. Register with Add,
// unregister with Remove of the id Add gave.
struct SdkNotifications {
    using Unit = Base::Event<const std::string&>;
    using UnitText = Base::Event<const std::string&, const std::string&>;

    Unit SdkInitialized;
    Base::Event<const std::string&, float> BannerLoaded;  // the banner's height
    UnitText BannerFailed;                                // the error text
    Unit BannerCollapsed;
    Unit BannerClicked;
    Unit BannerExpanded;
    Unit InterstitialLoaded;
    Unit InterstitialDismissed;
    UnitText InterstitialFailed;
    Unit InterstitialShown;
    Unit InterstitialExpired;
    Unit InterstitialClicked;
    UnitText RewardedVideoFailedToPlay;
    UnitText RewardedVideoFailed;
    Unit RewardedVideoLoaded;
    Unit RewardedVideoClosed;
    Unit RewardedVideoShown;
    Base::Event<const std::string&, const std::string&, float> RewardedVideoReceivedReward;  // label, amount
    Unit RewardedVideoExpired;

    // Every registration of every notification.
    std::size_t Count() const;
};

// The ad-mediation SDK as the mediation ad service uses it: initialised once with a configuration,
// then asked by network ad unit id for banners, interstitials and rewarded videos. Main thread only.
class IMediationSdk {
public:
    // The latitude and longitude of a request that gives no location.
    static constexpr double NoLocation = 99999.0;

    virtual ~IMediationSdk() = default;

    virtual SdkNotifications& Notifications() = 0;

    virtual bool IsSdkInitialized() const = 0;
    virtual void DisableViewabilityMeasurement() = 0;
    virtual SdkLogLevel LogLevel() const = 0;
    // Answered by SdkInitialized with the configuration's ad unit id.
    virtual void InitializeSdk(const SdkConfiguration& configuration) = 0;
    virtual void LoadBannerPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void LoadInterstitialPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    virtual void LoadRewardedVideoPluginsForAdUnits(const std::vector<std::string>& adUnitIds) = 0;
    // The player's consent for the mediated networks.
    virtual void GrantConsent() = 0;
    virtual void RevokeConsent() = 0;

    // A banner of at most that size (in density-independent pixels), visible once it has loaded.
    virtual void RequestBanner(const std::string& adUnitId, SdkBannerPosition position, float maxWidth,
                               float maxHeight, const std::string& keywords,
                               const std::string& userDataKeywords) = 0;
    virtual void ShowBanner(const std::string& adUnitId, bool shouldShow) = 0;
    virtual void DestroyBanner(const std::string& adUnitId) = 0;
    virtual bool IsBannerShown(const std::string& adUnitId) const = 0;

    virtual void RequestInterstitialAd(const std::string& adUnitId, const std::string& keywords,
                                       const std::string& userDataKeywords) = 0;
    virtual void ShowInterstitialAd(const std::string& adUnitId) = 0;

    virtual void RequestRewardedVideo(const std::string& adUnitId,
                                      const SdkMediationSettings* mediationSettings,
                                      const std::string& keywords, const std::string& userDataKeywords,
                                      double latitude, double longitude,
                                      const std::optional<std::string>& customerId) = 0;
    virtual bool HasRewardedVideo(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedVideo(const std::string& adUnitId,
                                   const std::optional<std::string>& customData) = 0;
};

}  // namespace Corvane::Framework::Services::Advertising::Mediation
