#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ads/AdUnitIDStoreBackendAbstract.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Advertising {

// Maps the game's logical ad placements (info ids such as "BANNER") to the mediation network's ad
// units for this device. Whether the device is a tablet, and whether a tablet's screen is wide
// enough for a tablet banner (728 dp), is decided once at construction; a cramped tablet gets the
// phone banner. In test mode every lookup answers with the matching test unit. No locking.
class AdUnitIDStore {
public:
    // Throws std::invalid_argument for a repeated device type and info id in the list. Never
    // fails on the platform: a failing display query is logged and its fallback used.
    AdUnitIDStore(const std::vector<AdUnitInfo>& adUnitIdInfoList, bool testMode);

    bool IsTablet() const { return isTablet_; }

    void SetTestMode(bool value) { backend_->SetTestMode(value); }
    bool GetTestMode() const { return backend_->GetTestMode(); }
    void SetCustomTestModeIdList(const std::vector<AdUnitInfo>& testModeIdList) {
        backend_->SetCustomTestModeIdList(testModeIdList);
    }
    void RestoreTestModeIdList() { backend_->RestoreTestModeIdList(); }

    // The unit of a placement on this device class; null for an empty info id.
    AdUnitInfoPtr GetAdUnitInfo(const std::string& infoId) {
        bool foundMatch = false;
        return GetAdUnitInfo(infoId, foundMatch);
    }
    // foundMatch tells whether the configured units hold the placement.
    AdUnitInfoPtr GetAdUnitInfo(const std::string& infoId, bool& foundMatch) {
        if (infoId.empty()) {
            foundMatch = false;
            return nullptr;
        }
        return backend_->GetAdUnitIdInfo(isTablet_ ? AdDeviceType::Tablet : AdDeviceType::Mobile, infoId,
                                         foundMatch);
    }
    std::optional<std::string> GetAdUnitId(const std::string& infoId);
    AdUnitInfoPtr GetAdUnitInfoByAdUnitId(const std::string& adUnitId) {
        return backend_->GetAdUnitInfoByAdUnitId(adUnitId);
    }
    // For this device class.
    std::vector<std::string> GetAllAdUnitIds(AdType adTypeFilter);
    std::vector<AdUnitInfoPtr> GetAllAdInfo(AdDeviceType deviceType) {
        return backend_->GetAllAdInfo(deviceType);
    }
    // The name of the unit's format ("Banner"); none for an ad unit id the store does not hold.
    std::optional<std::string> GetStringTypeOfAdUnit(const std::string& adUnitId);

    AdUnitIDStoreBackendAbstract& Backend() { return *backend_; }
    const AdUnitIDStoreBackendAbstract& Backend() const { return *backend_; }

private:
    void InitTabletDetection();
    float GetDeviceDiagonalSizeInInches();
    // The screen's width in density-independent pixels.
    double GetCanvasWidth();

    Logging::Logger& logger_;
    bool isTablet_ = false;
    std::unique_ptr<AdUnitIDStoreBackendAbstract> backend_;
};

}  // namespace Corvane::Framework::Services::Advertising
