/*
 * Picks the concrete back end in one place, so callers own it through the abstract type alone.
 */
#include "framework/ads/AdUnitIDStoreBackendFactory.h"

#include "framework/ads/AdUnitIDStoreBackendAndroid.h"

namespace Corvane::Framework::Services::Advertising {

std::unique_ptr<AdUnitIDStoreBackendAbstract> AdUnitIDStoreBackendFactory::Create(bool testMode) {
    return std::make_unique<AdUnitIDStoreBackendAndroid>(testMode);
}

}  // namespace Corvane::Framework::Services::Advertising
