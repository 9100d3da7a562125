#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/ads/AdUnitIDStoreStack.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Advertising {

// The work of the ad unit store: the configured units, test mode with its test units, the
// placement lookups with the banner fallback of a cramped tablet, the reverse lookup and the
// listings. A concrete back end decides what a tablet is. No locking.
class AdUnitIDStoreBackendAbstract {
public:
    virtual ~AdUnitIDStoreBackendAbstract() = default;
    AdUnitIDStoreBackendAbstract(const AdUnitIDStoreBackendAbstract&) = delete;
    AdUnitIDStoreBackendAbstract& operator=(const AdUnitIDStoreBackendAbstract&) = delete;

    virtual void SetScreenHasEnoughSpaceToShowBanner(bool value);
    virtual bool IsTablet(float deviceDiagonalSizeInInches) = 0;
    // The unit to use for the placement; foundMatch tells whether the configured units hold it.
    // Null for a configured unit without an ad unit id, and for what neither set holds.
    virtual AdUnitInfoPtr GetAdUnitIdInfo(AdDeviceType deviceType, const std::string& infoId,
                                          bool& foundMatch);
    // The first configured unit, then the first test unit, with that ad unit id.
    virtual AdUnitInfoPtr GetAdUnitInfoByAdUnitId(const std::string& adUnitId);
    // The ad unit ids of GetAllAdInfo of one format (Unkown: of every format).
    virtual std::vector<std::string> GetAllAdUnitIds(AdDeviceType deviceType, AdType adTypeFilter);
    // The units with an ad unit id of the device type, of the test set in test mode; on a
    // cramped tablet the phone banners stand in for the tablet banners, after the other units.
    virtual std::vector<AdUnitInfoPtr> GetAllAdInfo(AdDeviceType deviceType);

    void SetTestMode(bool value);
    bool GetTestMode() const { return testMode; }
    // Switches test mode on when it is off, then serves the given test units in place of the
    // standard ones. Throws std::invalid_argument for a repeated device type and info id.
    void SetCustomTestModeIdList(const std::vector<AdUnitInfo>& testModeIdList);
    // The standard test units again (and test mode on).
    void RestoreTestModeIdList();
    // Adds units to the configured ones, in list order; throws std::invalid_argument for a
    // repeated device type and info id, which ends the load of the rest of the list.
    void SetAdUnitIdConfig(const std::vector<AdUnitInfo>& adUnitIdList);
    void SetAdUnitIdConfigWithIntoStack(const std::vector<AdUnitInfo>& adUnitIdList,
                                        AdUnitIDStoreStack& stack);

    bool ScreenHasEnoughSpaceToShowBanner() const { return screenHasEnoughSpaceToShowBanner; }
    const AdUnitIDStoreStack& AdUnitIdStack() const { return adUnitIdStack; }
    // Null while test mode is off.
    const AdUnitIDStoreStack* TestAdUnitIdStack() const { return testAdUnitIdStack.get(); }

protected:
    // logger is the concrete back end's. Sets the initial test mode.
    AdUnitIDStoreBackendAbstract(Logging::Logger& logger, bool testMode);

    Logging::Logger& logger;
    AdUnitIDStoreStack adUnitIdStack;
    std::unique_ptr<AdUnitIDStoreStack> testAdUnitIdStack;
    bool testMode = false;
    bool screenHasEnoughSpaceToShowBanner = true;
    // Ad unit ids whose test replacement, and whose use as a banner fallback, were logged.
    std::vector<std::string> _infoIdReplacementLogFiredList;
    std::vector<std::string> _infoIdFallbackLogFiredList;
};

}  // namespace Corvane::Framework::Services::Advertising
