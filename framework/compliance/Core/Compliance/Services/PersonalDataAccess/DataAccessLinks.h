#pragma once

#include <optional>
#include <string>

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// Typed shortcuts to the three built-in identifiers, and the all-zero defaults that callers send
// when an identifier may not be read. Each property asks the IQNDLPersonalDataAccessService
// registered with the service locator (which logs and throws ZVException 60400003 when there is
// none) and gives its text, or nullopt when the answer is not a text.
class DataAccessLinks {
public:
    static constexpr const char* DeviceIdKey = "device-id";
    static constexpr const char* PlatformAdvertisingIdKey = "platform-advertising-id";
    static constexpr const char* PlatformVendorIdKey = "platform-vendor-id";

    std::string DefaultDeviceId = "00000000-0000-0000-0000-000000000000";
    std::string DefaultPlatformAdvertisingId = "00000000-0000-0000-0000-000000000000";
    std::string DefaultPlatformVendorId = "00000000-0000-0000-0000-000000000000";

    std::optional<std::string> DeviceId() const;
    std::optional<std::string> PlatformAdvertisingId() const;
    std::optional<std::string> PlatformVendorId() const;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
