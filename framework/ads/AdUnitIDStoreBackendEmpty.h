#pragma once

#include "framework/ads/AdUnitIDStoreBackendAbstract.h"

namespace Corvane::Framework::Services::Advertising {

// A back end that never sees a tablet, with test mode off at the start.
class AdUnitIDStoreBackendEmpty final : public AdUnitIDStoreBackendAbstract {
public:
    AdUnitIDStoreBackendEmpty()
        : AdUnitIDStoreBackendAbstract(Logging::Logger::Factory::Create<AdUnitIDStoreBackendEmpty>(), false) {
    }

    bool IsTablet(float) override { return false; }
};

}  // namespace Corvane::Framework::Services::Advertising
