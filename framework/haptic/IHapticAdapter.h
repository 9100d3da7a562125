#pragma once

#include "framework/haptic/HapticType.h"

namespace Corvane::Framework::Services::HapticService {

// The one piece of the haptic service that talks to the device.
class IHapticAdapter {
public:
    virtual ~IHapticAdapter() = default;
    virtual void Init() = 0;
    virtual void TriggerHaptic(HapticType type) = 0;
    virtual void Destroy() = 0;
    // Whether the device can play haptics at all.
    virtual bool IsSupported() = 0;
};

}  // namespace Corvane::Framework::Services::HapticService
