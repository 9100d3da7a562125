#pragma once

#include <string>

#include "framework/analytics/ISystemInfo.h"

namespace Corvane::Framework::Services::Analytics::SDK {

// The running machine as the engine and the kernel describe it: the engine's device model, and
// the operating system's name and release from uname (for example "Linux 6.1.0-18-amd64").
class EngineSystemInfo final : public ISystemInfo {
public:
    std::string DeviceModel() const override;
    std::string OperatingSystem() const override;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
