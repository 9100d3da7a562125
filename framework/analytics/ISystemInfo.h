#pragma once

#include <string>

namespace Corvane::Framework::Services::Analytics::SDK {

// Where the client learns the device model and the operating system it reports.
class ISystemInfo {
public:
    virtual ~ISystemInfo() = default;
    virtual std::string DeviceModel() const = 0;
    virtual std::string OperatingSystem() const = 0;
};

}  // namespace Corvane::Framework::Services::Analytics::SDK
