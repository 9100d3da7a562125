/*
 * Looks the library up through HapticsLibrary::Current() on each call instead of keeping it, so
 * one set later with Use takes effect at the next request.
 */
#include "framework/haptic/VibrationLibraryHapticAdapter.h"

#include <cstdint>

#include "framework/haptic/HapticsLibrary.h"

namespace Corvane::Framework::Services::HapticService {

void VibrationLibraryHapticAdapter::TriggerHaptic(HapticType type) {
    HapticsLibrary::Current().Haptic(static_cast<std::int32_t>(type));
}

bool VibrationLibraryHapticAdapter::IsSupported() {
    return HapticsLibrary::Current().IsSupported();
}

}  // namespace Corvane::Framework::Services::HapticService
