#pragma once

#include <string>

#include "framework/core/Infra/Platform.h"

namespace Corvane::Framework::Core::Infra {

class DeviceInfo {
public:
    // The engine's device model text.
    static std::string Model();
    static Infra::Platform Platform();
    // The platform named in backend requests.
    static Infra::Platform PlatformForRestRequests();
    static bool IsPhoneX();
};

}  // namespace Corvane::Framework::Core::Infra
