/*
 * Answers a pattern request with one Debug line that carries both its number and its HapticType
 * name.
 */
#include "framework/haptic/DesktopHapticsLibrary.h"

#include "framework/core/Logging/Logger.h"
#include "framework/haptic/HapticType.h"

namespace Corvane::Framework::Services::HapticService {

void DesktopHapticsLibrary::Haptic(std::int32_t pattern) {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<DesktopHapticsLibrary>();
    // The level is tested first, so the name lookup is skipped when Debug is off.
    if (logger.IsLoggable(Logging::LogLevel::Debug)) {
        logger.Debug("No haptics on this device; pattern {0} ({1}) not played", pattern,
                     ::Base::EnumName(static_cast<HapticType>(pattern)));
    }
}

}  // namespace Corvane::Framework::Services::HapticService
