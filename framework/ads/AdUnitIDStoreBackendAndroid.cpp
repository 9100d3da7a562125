/*
 * Decides whether an Android device is a tablet, from the smallest screen width when it can be
 * read and from the diagonal otherwise. The rest of the store's work is inherited.
 */
#include "framework/ads/AdUnitIDStoreBackendAndroid.h"

#include <exception>

#include "framework/ads/Platform/AdsPlatform.h"
#include "framework/ads/Platform/AndroidActivity.h"

namespace Corvane::Framework::Services::Advertising {

AdUnitIDStoreBackendAndroid::AdUnitIDStoreBackendAndroid(bool testMode)
    : AdUnitIDStoreBackendAbstract(Logging::Logger::Factory::Create<AdUnitIDStoreBackendAndroid>(),
                                   testMode) {}

std::optional<std::int32_t> AdUnitIDStoreBackendAndroid::SmallestScreenDp() {
    if (_cachedSmallestScreenDp) {
        return _cachedSmallestScreenDp;
    }
    // Having no bridge is not remembered, so a later call can still obtain the width.
    const auto bridge = AdsPlatform::JavaBridge();
    if (!bridge) {
        return std::nullopt;
    }
    try {
        _cachedSmallestScreenDp = AndroidActivity::SmallestScreenWidthDp(*bridge);
    } catch (...) {
        logger.Error("Unable to read smallestScreenWidthDp of the current activity's configuration",
                     std::current_exception());
    }
    // After a failed query the cache is still empty, which sends IsTablet to the diagonal rule.
    return _cachedSmallestScreenDp;
}

bool AdUnitIDStoreBackendAndroid::IsTablet(float deviceDiagonalSizeInInches) {
    if (const std::optional<std::int32_t> smallestWidth = SmallestScreenDp()) {
        logger.Debug("Using new Tablet detection for Android.");
        // 600 dp counts as a tablet, 599 dp does not.
        return *smallestWidth >= tabletSmallestScreenWidthDpLimit;
    }
    logger.Debug("Using legacy Diagonal comparison.");
    // Strictly greater: exactly 6.0 inches is still a phone.
    return deviceDiagonalSizeInInches > tabletDiagonalInchesLimit;
}

}  // namespace Corvane::Framework::Services::Advertising
