#pragma once

#include <memory>

#include "engine/Coroutine.h"
#include "framework/core/Scene/ITaskSchedulerService.h"
#include "framework/core/Services/Base/AbstractService.h"

namespace Corvane::Framework::Core::Scene {

// Runs each scheduled callback as a task on the scene hub. Cancelling only marks the task: its
// routine still ends its wait and then skips the call.
class TaskSchedulerService final : public Services::Base::AbstractService, public ITaskSchedulerService {
public:
    struct Task {
        float Delay = 0.0f;  // milliseconds
        TaskCallback Callback;
        bool Cancelled = false;
    };

    TaskSchedulerService() = default;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    CancelAction ScheduleTask(float delayTime, TaskCallback task) override;
    CancelAction ScheduleTaskRealtime(float delayTime, TaskCallback task) override;

private:
    static CancelAction Schedule(float delayTime, TaskCallback callback, bool realtime);
    static Engine::Coroutine RunTask(std::shared_ptr<Task> task, bool realtime);
};

}  // namespace Corvane::Framework::Core::Scene
