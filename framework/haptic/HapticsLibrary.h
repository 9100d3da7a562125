#pragma once

#include <memory>

#include "framework/haptic/IHapticsLibrary.h"

namespace Corvane::Framework::Services::HapticService {

// The process's haptics library. This desktop has no haptics device, so until another library is
// set the stand-in DesktopHapticsLibrary answers. A singleton reset goes back to the stand-in.
// Main thread only.
class HapticsLibrary {
public:
    static IHapticsLibrary& Current();
    // Null goes back to the stand-in.
    static void Use(std::shared_ptr<IHapticsLibrary> library);
};

}  // namespace Corvane::Framework::Services::HapticService
