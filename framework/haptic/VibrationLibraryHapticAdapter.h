#pragma once

#include "framework/haptic/IHapticAdapter.h"

namespace Corvane::Framework::Services::HapticService {

// The adapter over the process's haptics library (HapticsLibrary): every request goes to the
// library with its pattern number unchanged; the library decides what the device does.
class VibrationLibraryHapticAdapter final : public IHapticAdapter {
public:
    void Init() override {}
    void TriggerHaptic(HapticType type) override;
    void Destroy() override {}
    bool IsSupported() override;
};

}  // namespace Corvane::Framework::Services::HapticService
