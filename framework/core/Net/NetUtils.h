#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/Coroutine.h"
#include "framework/core/Scene/ICoroutineController.h"

namespace Corvane::Framework::Core::Network {

// Reachability check: a TCP connection attempt to the probe address, made without blocking and
// watched once per frame. Connected holds only when the attempt got through; a refused or failed
// attempt, or none through within 10 s of scene time, reports disconnected. Process-wide state,
// main thread only.
class NetUtils {
public:
    // Seconds of scene time after which a pending attempt counts as failed.
    static constexpr float CheckTimeoutSeconds = 10.0f;

    static bool Initialized();
    static bool Connected();
    // Epoch seconds of the last check's outcome; 0 before the first.
    static std::int64_t LastCheckTimestamp();

    // The probe address: a numeric IPv4 or IPv6 address (names are not resolved, which could
    // block) and a TCP port. A setting; unset, every check reports disconnected.
    static void ProbeAddress(std::string host, std::uint16_t port);
    static const std::string& ProbeHost();
    static std::uint16_t ProbePort();

    // Runs the check on the controller; the callback, when given, gets the outcome.
    static void CheckConnection(Scene::ICoroutineController& coroutineController,
                                std::function<void(bool)> statusCallback);
    // The check's routine.
    static Engine::Coroutine CheckConnection(std::function<void(bool)> statusCallback);
};

}  // namespace Corvane::Framework::Core::Network
