/*
 * Declares the implementation of the clock interface that asks the running engine, for code that
 * takes an IEngineTimeWrapper.
 */
#pragma once

#include "framework/core/Chrono/IEngineTimeWrapper.h"

namespace Corvane::Framework::Core::Chrono {

// Reads the engine's clocks.
class EngineTimeWrapper : public IEngineTimeWrapper {
public:
    float GetRealtimeSinceStartup() override;
    float GetTimeSinceLevelLoad() override;
};

}  // namespace Corvane::Framework::Core::Chrono
