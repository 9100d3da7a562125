#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "framework/core/Infra/IApplicationInfo.h"

namespace Corvane::Framework::Core::Infra {

// The running application's facts, from one platform object created on first use and kept
// for the process lifetime. When creating it fails, nothing is kept and the next access tries
// again. Main thread only.
class ApplicationInfo {
public:
    using PlatformCreator = std::function<std::unique_ptr<IApplicationInfo>()>;

    static std::string Version();
    static std::int32_t BuildNumber();
    static std::string BundleIdentifier();
    static Infra::Environment Environment();
    static Mode RunMode();
    static std::string ApplicationId();
    static std::string CurrentLocale();
    static std::int32_t ApplicationIconBadgeNumber();
    static void ApplicationIconBadgeNumber(std::int32_t value);

    // What the first access creates; by default the desktop object. A platform start-up with
    // a Java bridge installs the Android object here. Drops an object created before.
    static void SetPlatformCreator(PlatformCreator creator);

private:
    static IApplicationInfo& PlatformApplicationInfo();
};

}  // namespace Corvane::Framework::Core::Infra
