#pragma once

#include <memory>

#include "framework/ads/AdUnitIDStoreBackendAbstract.h"

namespace Corvane::Framework::Services::Advertising {

class AdUnitIDStoreBackendFactory {
public:
    // The back end of this platform (Android's), with the given initial test mode.
    static std::unique_ptr<AdUnitIDStoreBackendAbstract> Create(bool testMode);
};

}  // namespace Corvane::Framework::Services::Advertising
