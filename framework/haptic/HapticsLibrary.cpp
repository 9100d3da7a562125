/*
 * Keeps one library pointer for the process in a function-local static: Current fills it on
 * demand, Use replaces it and the registered reset empties it.
 */
#include "framework/haptic/HapticsLibrary.h"

#include <utility>

#include "base/Reset.h"
#include "framework/haptic/DesktopHapticsLibrary.h"

namespace Corvane::Framework::Services::HapticService {

namespace {

std::shared_ptr<IHapticsLibrary>& Slot() {
    static std::shared_ptr<IHapticsLibrary> library;
    return library;
}

const bool kReset =
    ::Base::RegisterReset("Corvane.Framework.Services.HapticService.HapticsLibrary", [] { Slot().reset(); });

}  // namespace

// The slot owns the library, so fetch the reference anew for each call instead of holding it
// across Use or a reset.
IHapticsLibrary& HapticsLibrary::Current() {
    (void)kReset;
    std::shared_ptr<IHapticsLibrary>& library = Slot();
    if (!library) [[unlikely]] {
        library = std::make_shared<DesktopHapticsLibrary>();
    }
    return *library;
}

void HapticsLibrary::Use(std::shared_ptr<IHapticsLibrary> library) {
    Slot() = std::move(library);
}

}  // namespace Corvane::Framework::Services::HapticService
