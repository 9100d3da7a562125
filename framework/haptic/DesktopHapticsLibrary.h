#pragma once

#include <cstdint>

#include "framework/haptic/IHapticsLibrary.h"

namespace Corvane::Framework::Services::HapticService {

// The haptics library of a device without haptics: logs each pattern asked for at Debug, plays
// nothing and answers that haptics are not supported.
class DesktopHapticsLibrary final : public IHapticsLibrary {
public:
    void Haptic(std::int32_t pattern) override;
    bool IsSupported() override { return false; }
};

}  // namespace Corvane::Framework::Services::HapticService
