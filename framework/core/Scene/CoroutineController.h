#pragma once

#include <utility>

#include "engine/Coroutine.h"
#include "framework/core/Scene/ICoroutineController.h"
#include "framework/core/Scene/SceneAttachment.h"

namespace Corvane::Framework::Core::Scene {

// Runs tasks on the scene hub. Holds no state.
class CoroutineController final : public ICoroutineController {
public:
    Engine::TaskHandle Start(Engine::Coroutine routine) override {
        return SceneAttachment::AttachCoroutine(std::move(routine));
    }
    void Stop(Engine::TaskHandle task) override { SceneAttachment::KillCoroutine(task); }
};

}  // namespace Corvane::Framework::Core::Scene
