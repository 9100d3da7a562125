#pragma once

#include <memory>
#include <string>
#include <utility>

#include "framework/ads/AdDeviceType.h"
#include "framework/ads/AdType.h"

namespace Corvane::Framework::Services::Advertising {

// One ad unit: the device class it is for, the logical placement name (its info id, such as
// "BANNER"), the mediation network's ad unit id (empty: no unit) and its format. Immutable.
class AdUnitInfo {
public:
    AdUnitInfo(Advertising::AdDeviceType deviceType, std::string infoId, std::string adUnitId,
               Advertising::AdType adType)
        : deviceType_(deviceType),
          infoId_(std::move(infoId)),
          adUnitId_(std::move(adUnitId)),
          adType_(adType) {}

    Advertising::AdDeviceType DeviceType() const { return deviceType_; }
    const std::string& InfoId() const { return infoId_; }
    const std::string& AdUnitId() const { return adUnitId_; }
    Advertising::AdType AdType() const { return adType_; }

    bool operator==(const AdUnitInfo&) const = default;

private:
    Advertising::AdDeviceType deviceType_;
    std::string infoId_;
    std::string adUnitId_;
    Advertising::AdType adType_;
};

// A unit as the store hands it out and the ad events carry it; null stands for none.
using AdUnitInfoPtr = std::shared_ptr<const AdUnitInfo>;

}  // namespace Corvane::Framework::Services::Advertising
