#pragma once

#include <cstdint>

namespace Corvane::Framework::Services::Attribution {

// The SKAdNetwork calls of the platform's native plug-in, named as the plug-in names them.
class IAppleSKANNativeBridge {
public:
    virtual ~IAppleSKANNativeBridge() = default;
    // Whether the device supports SKAdNetwork.
    virtual bool QNDL_AppleSKAN_IsSupported() = 0;
    // Sets the device's SKAdNetwork conversion value.
    virtual void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t conversionValue) = 0;
    virtual void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() = 0;
    virtual std::int32_t QNDL_TEST(std::int32_t value) = 0;
};

}  // namespace Corvane::Framework::Services::Attribution
