#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/ads/Platform/ScreenMetrics.h"
#include "framework/core/Infra/IJavaBridge.h"

namespace Corvane::Framework::Services::Advertising {

// What the ad code asks of the platform beneath it: the display, and the Android runtime when
// there is one. Main thread only.
//
// Without a Java bridge (the desktop) no Android query is made and the native entry points of
// the ad networks are answered here: each call is recorded and logged at Debug by its caller.
class AdsPlatform {
public:
    // One native call that the desktop answered in place of a device.
    struct NativeCall {
        std::string method;
        std::vector<std::int32_t> args;
        bool operator==(const NativeCall&) const = default;
    };

    // The display: the settings' screen when one is set (headless), else the engine's.
    static ScreenMetrics Screen();

    // The bridge to the Android runtime's classes; null on the desktop.
    static std::shared_ptr<Core::Infra::IJavaBridge> JavaBridge();
    // Installed by a platform start-up with an Android runtime; null takes it away again.
    static void JavaBridge(std::shared_ptr<Core::Infra::IJavaBridge> bridge);

    static void RecordNativeCall(NativeCall call);
    // The recorded calls, oldest first.
    static const std::vector<NativeCall>& NativeCalls();
    static void ClearNativeCalls();
};

}  // namespace Corvane::Framework::Services::Advertising
