#pragma once

#include <cstdint>

#include "framework/attribution/IAppleSKANNativeBridge.h"

namespace Corvane::Framework::Services::Attribution {

// The native calls where there is no iOS device: each logs at Warn "[<function>] Native call
// cannot be executed besides an actual iOS device." (QNDL_TEST with the text of
// QNDL_AppleSKAN_IsSupported) and does nothing; QNDL_AppleSKAN_IsSupported answers true and
// QNDL_TEST 0.
class DesktopAppleSKANNativeBridge final : public IAppleSKANNativeBridge {
public:
    bool QNDL_AppleSKAN_IsSupported() override;
    void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t conversionValue) override;
    void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() override;
    std::int32_t QNDL_TEST(std::int32_t value) override;
};

}  // namespace Corvane::Framework::Services::Attribution
