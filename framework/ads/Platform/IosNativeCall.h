#pragma once

namespace Corvane::Framework::Services::Advertising {

// What an iOS native entry point logs at Warn anywhere but on an iOS device, where it does nothing
// else.
inline constexpr const char* IosNativeCallUnavailable =
    "Native call cannot be executed besides an actual iOS device.";

}  // namespace Corvane::Framework::Services::Advertising
