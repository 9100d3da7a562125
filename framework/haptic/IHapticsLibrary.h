#pragma once

#include <cstdint>

namespace Corvane::Framework::Services::HapticService {

// The device's haptics as the platform's library offers them: patterns by number (0 selection,
// 1 success, 2 warning, 3 failure, 4 light, 5 medium and 6 heavy impact) and whether the device
// supports haptics. The library decides what a number it does not know does.
class IHapticsLibrary {
public:
    virtual ~IHapticsLibrary() = default;
    virtual void Haptic(std::int32_t pattern) = 0;
    virtual bool IsSupported() = 0;
};

}  // namespace Corvane::Framework::Services::HapticService
