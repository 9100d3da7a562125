#pragma once

#include <memory>

#include "framework/crash/Sdk/ICrashReportingSdk.h"

namespace Corvane::Framework::Services::CrashReporter::Sdk {

// The crash-reporting SDK of the platform the game runs on. On the desktop that is one
// process-wide DesktopCrashReportingSdk, made on first use and kept to the end of the process.
class CrashReportingPlatform {
public:
    static std::shared_ptr<ICrashReportingSdk> Current();
    // Puts another SDK in its place (tests); nullptr goes back to the platform's own.
    static void Use(std::shared_ptr<ICrashReportingSdk> sdk);
};

}  // namespace Corvane::Framework::Services::CrashReporter::Sdk
