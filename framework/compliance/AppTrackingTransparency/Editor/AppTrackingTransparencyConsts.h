/*
 * Holds one compile-time version string in the editor namespace of app tracking.
 */
#pragma once

namespace Corvane::Framework::AppTrackingTransparency::Editor {

class AppTrackingTransparencyConsts {
public:
    static constexpr const char* SdkVersion = "1.1.1";
};

}  // namespace Corvane::Framework::AppTrackingTransparency::Editor
