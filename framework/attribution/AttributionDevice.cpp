/*
 * Fills the empty members of a device description with working defaults, leaving those already set
 * as they are, so that the clock and bridge can be used without a null check.
 */
#include "framework/attribution/AttributionDevice.h"

#include "framework/attribution/DesktopAppleSKANNativeBridge.h"
#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/core/Infra/DeviceInfo.h"

namespace Corvane::Framework::Services::Attribution {

AttributionDevice AttributionDevice::Resolved() const {
    AttributionDevice device = *this;
    if (!device.platform) {
        device.platform = Core::Infra::DeviceInfo::Platform();
    }
    // The function is stored rather than its result, so each call reads the current time.
    if (!device.epochSeconds) {
        device.epochSeconds = [] { return Core::Chrono::DateTimeUtils::GetCurrentEpochSeconds(); };
    }
    if (!device.skanBridge) {
        device.skanBridge = std::make_shared<DesktopAppleSKANNativeBridge>();
    }
    return device;
}

}  // namespace Corvane::Framework::Services::Attribution
