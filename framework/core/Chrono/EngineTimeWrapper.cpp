/*
 * Forwards each clock reading straight to the engine's static time functions, keeping no state or
 * cached value between calls.
 */
#include "framework/core/Chrono/EngineTimeWrapper.h"

#include "engine/Time.h"

namespace Corvane::Framework::Core::Chrono {

float EngineTimeWrapper::GetRealtimeSinceStartup() {
    return Engine::Time::realtimeSinceStartup();
}

float EngineTimeWrapper::GetTimeSinceLevelLoad() {
    return Engine::Time::timeSinceLevelLoad();
}

}  // namespace Corvane::Framework::Core::Chrono
