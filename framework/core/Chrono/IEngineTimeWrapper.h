#pragma once

namespace Corvane::Framework::Core::Chrono {

// The engine's clocks behind an interface, so that code reading them can be tested with a fake.
class IEngineTimeWrapper {
public:
    virtual ~IEngineTimeWrapper() = default;
    // Real (wall-clock) seconds since the application started.
    virtual float GetRealtimeSinceStartup() = 0;
    // Scaled game seconds since the current scene was loaded.
    virtual float GetTimeSinceLevelLoad() = 0;
};

}  // namespace Corvane::Framework::Core::Chrono
