#pragma once

#include <optional>
#include <string>
#include <utility>

#include "base/OrderedMap.h"
#include "base/Value.h"
#include "framework/ads/AdUnitInfo.h"

namespace Corvane::Framework::Services::Advertising {

// What an ad event carries: the unit it concerns (may be none) and the network's name and data.
// The records are set once by their constructors and only read afterwards.
class AdEventData {
public:
    using NetworkDataMap = Base::OrderedMap<std::string, Base::Value>;

    AdEventData() = default;
    AdEventData(AdUnitInfoPtr adUnitInfo, std::string networkName, NetworkDataMap networkData)
        : adUnitInfo_(std::move(adUnitInfo)),
          networkName_(std::move(networkName)),
          networkData_(std::move(networkData)) {}
    virtual ~AdEventData() = default;

    const AdUnitInfoPtr& AdUnitInfo() const { return adUnitInfo_; }
    const std::string& NetworkName() const { return networkName_; }
    const NetworkDataMap& NetworkData() const { return networkData_; }

private:
    AdUnitInfoPtr adUnitInfo_;
    std::string networkName_;
    NetworkDataMap networkData_;
};

// A failure, with the network's error text when it gave one.
class AdErrorEventData : public AdEventData {
public:
    AdErrorEventData() = default;
    AdErrorEventData(AdUnitInfoPtr adUnitInfo, std::string networkName, NetworkDataMap networkData,
                     std::optional<std::string> errorString)
        : AdEventData(std::move(adUnitInfo), std::move(networkName), std::move(networkData)),
          errorString_(std::move(errorString)) {}

    const std::optional<std::string>& ErrorString() const { return errorString_; }

private:
    std::optional<std::string> errorString_;
};

class AdEventVisibilityData : public AdEventData {
public:
    AdEventVisibilityData() = default;
    AdEventVisibilityData(AdUnitInfoPtr adUnitInfo, bool visibility, std::string networkName,
                          NetworkDataMap networkData)
        : AdEventData(std::move(adUnitInfo), std::move(networkName), std::move(networkData)),
          visibility_(visibility) {}

    bool Visibility() const { return visibility_; }

private:
    bool visibility_ = false;
};

// A banner that has loaded, with its size as the network reported it (0 when it did not).
class AdBannerShownEventData : public AdEventData {
public:
    AdBannerShownEventData() = default;
    AdBannerShownEventData(AdUnitInfoPtr adUnitInfo, std::string networkName, NetworkDataMap networkData,
                           float width = 0.0f, float height = 0.0f)
        : AdEventData(std::move(adUnitInfo), std::move(networkName), std::move(networkData)),
          width_(width),
          height_(height) {}

    float Width() const { return width_; }
    float Height() const { return height_; }

private:
    float width_ = 0.0f;
    float height_ = 0.0f;
};

// The reward of a rewarded video: its currency label and amount (0 when none was given).
class RewardReceivedEventData : public AdEventData {
public:
    RewardReceivedEventData() = default;
    RewardReceivedEventData(AdUnitInfoPtr adUnitInfo, std::string networkName, NetworkDataMap networkData,
                            std::string currencyType, float amount = 0.0f)
        : AdEventData(std::move(adUnitInfo), std::move(networkName), std::move(networkData)),
          currencyType_(std::move(currencyType)),
          amount_(amount) {}

    const std::string& CurrencyType() const { return currencyType_; }
    float Amount() const { return amount_; }

private:
    std::string currencyType_;
    float amount_ = 0.0f;
};

}  // namespace Corvane::Framework::Services::Advertising
