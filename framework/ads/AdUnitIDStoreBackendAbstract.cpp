/*
 * Resolves a placement to an ad unit out of two sets: the configured units and, in test mode, a
 * separate set of test units. A lookup consults the configured set first, may swap a tablet banner
 * for its phone twin, and in test mode finally exchanges the result for the test unit of the same
 * format. SetTestMode changes testMode and testAdUnitIdStack together: the code reads the flag and
 * then dereferences the pointer unchecked, so neither may be changed alone. The listings read one
 * set only, chosen by the same flag.
 */
#include "framework/ads/AdUnitIDStoreBackendAbstract.h"

#include <algorithm>

#include "framework/ads/TestAdConfig.h"

namespace Corvane::Framework::Services::Advertising {

namespace {

// True the first time an id is offered.
bool FirstTime(std::vector<std::string>& fired, const std::string& id) {
    if (std::find(fired.begin(), fired.end(), id) != fired.end()) {
        return false;
    }
    fired.push_back(id);
    return true;
}

// Null for a format without a test placement, which makes GetAdUnitIdInfo return null in test
// mode. Replacements are looked up under these info ids, so a custom test list has to use them
// too.
const char* TestInfoIdOf(AdType adType) {
    switch (adType) {
        case AdType::Banner:
            return TestAdConfig::Banner;
        case AdType::Interstitial:
            return TestAdConfig::Interstitial;
        case AdType::RewardedVideo:
            return TestAdConfig::RewardedVid;
        default:
            return nullptr;
    }
}

}  // namespace

AdUnitIDStoreBackendAbstract::AdUnitIDStoreBackendAbstract(Logging::Logger& logger_, bool initialTestMode)
    : logger(logger_) {
    // testMode is still false here from its member initializer, so false returns at once and
    // leaves the test set null, while true builds it.
    SetTestMode(initialTestMode);
}

void AdUnitIDStoreBackendAbstract::SetScreenHasEnoughSpaceToShowBanner(bool value) {
    if (value == screenHasEnoughSpaceToShowBanner) {
        return;
    }
    screenHasEnoughSpaceToShowBanner = value;
    logger.Debug("Screen Has Enough Space To Show Banner Value Has Changed: {0}", value);
}

void AdUnitIDStoreBackendAbstract::SetTestMode(bool value) {
    // Setting true a second time must not rebuild the set, or a custom test list would be lost.
    if (value == testMode) {
        return;
    }
    testMode = value;
    logger.Debug("Test Mode Value Has Changed: {0}", value);
    if (value) {
        testAdUnitIdStack = std::make_unique<AdUnitIDStoreStack>();
        SetAdUnitIdConfigWithIntoStack(TestAdConfig::IDs(), *testAdUnitIdStack);
    } else {
        // Drops a custom test list as well; switching test mode on again starts from the standard
        // units.
        testAdUnitIdStack.reset();
    }
}

void AdUnitIDStoreBackendAbstract::SetCustomTestModeIdList(const std::vector<AdUnitInfo>& testModeIdList) {
    // The test set exists only in test mode, and Clear below dereferences it.
    if (!testMode) {
        SetTestMode(true);
    }
    logger.Debug("Setting custom test mode id list.");
    // Without the clear, a custom unit sharing device type and info id with a standard one would
    // be refused as a duplicate.
    testAdUnitIdStack->Clear();
    SetAdUnitIdConfigWithIntoStack(testModeIdList, *testAdUnitIdStack);
}

void AdUnitIDStoreBackendAbstract::RestoreTestModeIdList() {
    if (!testMode) {
        SetTestMode(true);
        // SetTestMode has just loaded the standard units, so there is nothing left to restore.
        return;
    }
    logger.Debug("Restoring actual test mode id list.");
    testAdUnitIdStack->Clear();
    SetAdUnitIdConfigWithIntoStack(TestAdConfig::IDs(), *testAdUnitIdStack);
}

void AdUnitIDStoreBackendAbstract::SetAdUnitIdConfig(const std::vector<AdUnitInfo>& adUnitIdList) {
    SetAdUnitIdConfigWithIntoStack(adUnitIdList, adUnitIdStack);
}

void AdUnitIDStoreBackendAbstract::SetAdUnitIdConfigWithIntoStack(const std::vector<AdUnitInfo>& adUnitIdList,
                                                                  AdUnitIDStoreStack& stack) {
    for (const AdUnitInfo& info : adUnitIdList) {
        // Shared ownership lets a handle already given out stay valid after Clear or after test
        // mode ends.
        stack.Add(std::make_shared<const AdUnitInfo>(info));
    }
}

AdUnitInfoPtr AdUnitIDStoreBackendAbstract::GetAdUnitIdInfo(AdDeviceType deviceType,
                                                            const std::string& infoId, bool& foundMatch) {
    foundMatch = false;
    const AdUnitInfoPtr* unit = adUnitIdStack.Find(deviceType, infoId);
    if (unit) {
        foundMatch = true;
        // A configured unit with an empty id yields null even in test mode, while foundMatch stays
        // true.
        if ((*unit)->AdUnitId().empty()) {
            return nullptr;
        }
        if (deviceType == AdDeviceType::Tablet && (*unit)->AdType() == AdType::Banner &&
            !screenHasEnoughSpaceToShowBanner) {
            // A tablet banner without a phone twin keeps its own unit.
            if (const AdUnitInfoPtr* mobile = adUnitIdStack.Find(AdDeviceType::Mobile, infoId)) {
                if ((*mobile)->AdUnitId().empty()) {
                    return nullptr;
                }
                unit = mobile;
                // The test lookup further down uses deviceType, so it must follow the swap: a
                // cramped tablet in test mode then gets the phone's test banner, not the tablet's.
                deviceType = AdDeviceType::Mobile;
                // Keyed by ad unit id, so repeated lookups of the same banner log once.
                if (FirstTime(_infoIdFallbackLogFiredList, (*unit)->AdUnitId())) {
                    logger.Debug(
                        "[Fallback] Replacing Tablet Unit ID with Mobile Unit ID, because we don't have "
                        "enough "
                        "space to show banner. Replaced AdUnitID: {0}",
                        (*unit)->AdUnitId());
                }
            }
        }
    } else {
        // foundMatch stays false from here on, even when a test unit is returned.
        if (!testMode) {
            return nullptr;
        }
        unit = testAdUnitIdStack->Find(deviceType, infoId);
        if (!unit) {
            return nullptr;
        }
    }
    if (!testMode) {
        return *unit;
    }

    // From here the unit matters only for its format. A unit just taken from the test set passes
    // through as well, so a custom banner under another info id is exchanged for the one under
    // TestAdConfig::Banner.
    const char* testInfoId = TestInfoIdOf((*unit)->AdType());
    if (!testInfoId) {
        return nullptr;
    }
    const AdUnitInfoPtr* testUnit = testAdUnitIdStack->Find(deviceType, testInfoId);
    if (FirstTime(_infoIdReplacementLogFiredList, (*unit)->AdUnitId())) {
        logger.Debug("[TestMode] We are replacing current ad unit {0} ({1}) with {2} ({3})", infoId,
                     (*unit)->AdUnitId(), testInfoId, testUnit ? (*testUnit)->AdUnitId() : std::string());
    }
    // Null when the test set has no unit of that format for the device type, as can happen with a
    // custom list.
    return testUnit ? *testUnit : nullptr;
}

AdUnitInfoPtr AdUnitIDStoreBackendAbstract::GetAdUnitInfoByAdUnitId(const std::string& adUnitId) {
    if (adUnitId.empty()) {
        return nullptr;
    }
    if (AdUnitInfoPtr found = adUnitIdStack.GetAdUnitInfoByAdUnitId(adUnitId)) {
        return found;
    }
    // The pointer is null while test mode is off, hence the guard.
    return testAdUnitIdStack ? testAdUnitIdStack->GetAdUnitInfoByAdUnitId(adUnitId) : nullptr;
}

std::vector<std::string> AdUnitIDStoreBackendAbstract::GetAllAdUnitIds(AdDeviceType deviceType,
                                                                       AdType adTypeFilter) {
    std::vector<std::string> ids;
    for (const AdUnitInfoPtr& info : GetAllAdInfo(deviceType)) {
        if (adTypeFilter == AdType::Unkown || info->AdType() == adTypeFilter) {
            ids.push_back(info->AdUnitId());
        }
    }
    return ids;
}

std::vector<AdUnitInfoPtr> AdUnitIDStoreBackendAbstract::GetAllAdInfo(AdDeviceType deviceType) {
    // Both branches are references to a stored list, so nothing is copied; the reference must not
    // outlive a change of the set.
    const std::vector<AdUnitInfoPtr>& source =
        testMode ? testAdUnitIdStack->GetAllAdUnitInfo() : adUnitIdStack.GetAllAdUnitInfo();
    const bool cramped = deviceType == AdDeviceType::Tablet && !screenHasEnoughSpaceToShowBanner;
    std::vector<AdUnitInfoPtr> result;
    for (const AdUnitInfoPtr& info : source) {
        if (info->DeviceType() == deviceType && !info->AdUnitId().empty() &&
            !(cramped && info->AdType() == AdType::Banner)) {
            result.push_back(info);
        }
    }
    // Example: with a tablet banner, a tablet interstitial and a phone banner, the first pass
    // keeps the interstitial and this one appends the phone banner.
    if (cramped) {
        for (const AdUnitInfoPtr& info : source) {
            if (info->DeviceType() == AdDeviceType::Mobile && info->AdType() == AdType::Banner &&
                !info->AdUnitId().empty()) {
                result.push_back(info);
            }
        }
    }
    return result;
}

}  // namespace Corvane::Framework::Services::Advertising
