#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

#include "framework/attribution/IAppleSKANNativeBridge.h"
#include "framework/core/Infra/Platform.h"

namespace Corvane::Framework::Services::Attribution {

// What the attribution service and its providers take from the device: the running platform, the
// clock and the SKAdNetwork native calls. An empty member stands for the device's own: the
// platform of DeviceInfo, the system clock and the desktop stand-in of the native calls.
struct AttributionDevice {
    using EpochSecondsClock = std::function<std::int64_t()>;

    std::optional<Core::Infra::Platform> platform;
    // The current UTC time in whole seconds since the epoch.
    EpochSecondsClock epochSeconds;
    std::shared_ptr<IAppleSKANNativeBridge> skanBridge;

    // A copy with every empty member filled with the device's own.
    AttributionDevice Resolved() const;
};

}  // namespace Corvane::Framework::Services::Attribution
