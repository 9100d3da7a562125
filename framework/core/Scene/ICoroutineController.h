#pragma once

#include "engine/Coroutine.h"

namespace Corvane::Framework::Core::Scene {

// A host for frame-driven tasks, handed to components that run routines (the HTTP adapters).
class ICoroutineController {
public:
    virtual ~ICoroutineController() = default;
    virtual Engine::TaskHandle Start(Engine::Coroutine routine) = 0;
    virtual void Stop(Engine::TaskHandle task) = 0;
};

}  // namespace Corvane::Framework::Core::Scene
