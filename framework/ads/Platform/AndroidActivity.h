#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Services::Advertising {

// The queries the ad code makes of the Android runtime through the engine's Java bridge. Every
// Java object obtained is released on every path; a failing call, or Java's null where an object
// is needed, throws.
class AndroidActivity {
public:
    // The current activity's getResources().getConfiguration().smallestScreenWidthDp.
    static std::int32_t SmallestScreenWidthDp(Core::Infra::IJavaBridge& bridge);
    // The logical density of the display (1 at 160 dpi), from the current activity's display
    // metrics: getResources().getDisplayMetrics().densityDpi / 160.
    static float Density(Core::Infra::IJavaBridge& bridge);
    // A static method whose result is not used.
    static void CallStatic(Core::Infra::IJavaBridge& bridge, std::string_view className,
                           std::string_view method, std::span<const Core::Infra::IJavaBridge::Argument> args);
};

}  // namespace Corvane::Framework::Services::Advertising
