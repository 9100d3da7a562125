#pragma once

#include <cstdint>
#include <optional>

#include "framework/ads/AdUnitIDStoreBackendAbstract.h"

namespace Corvane::Framework::Services::Advertising {

// Android's tablet rule: a smallest screen width of at least 600 dp, asked of the current
// activity through the Java bridge and kept once it was read; without it (no Android runtime, or
// the query failed) a diagonal of more than 6 inches.
class AdUnitIDStoreBackendAndroid final : public AdUnitIDStoreBackendAbstract {
public:
    static constexpr float tabletDiagonalInchesLimit = 6.0f;
    static constexpr std::int32_t tabletSmallestScreenWidthDpLimit = 600;

    explicit AdUnitIDStoreBackendAndroid(bool testMode);

    // A failed query is logged at Error and asked again on the next call.
    bool IsTablet(float deviceDiagonalSizeInInches) override;

private:
    std::optional<std::int32_t> SmallestScreenDp();

    std::optional<std::int32_t> _cachedSmallestScreenDp;
};

}  // namespace Corvane::Framework::Services::Advertising
