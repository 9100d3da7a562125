/*
 * Turns a delay and a callback into a coroutine on the scene hub that waits and then makes the
 * call. The coroutine and the returned cancel action share one Task, which lives until both have
 * let go of it.
 */
#include "framework/core/Scene/TaskSchedulerService.h"

#include <utility>

#include "framework/core/Scene/SceneAttachment.h"

namespace Corvane::Framework::Core::Scene {

ITaskSchedulerService::CancelAction TaskSchedulerService::ScheduleTask(float delayTime, TaskCallback task) {
    return Schedule(delayTime, std::move(task), false);
}

ITaskSchedulerService::CancelAction TaskSchedulerService::ScheduleTaskRealtime(float delayTime,
                                                                               TaskCallback task) {
    return Schedule(delayTime, std::move(task), true);
}

ITaskSchedulerService::CancelAction TaskSchedulerService::Schedule(float delayTime, TaskCallback callback,
                                                                   bool realtime) {
    auto task = std::make_shared<Task>();
    task->Delay = delayTime;
    task->Callback = std::move(callback);
    SceneAttachment::AttachCoroutine(RunTask(task, realtime));
    // Calling this after the callback has run only sets the flag and changes nothing.
    return [task] { task->Cancelled = true; };
}

// The pointer is taken by value so that the coroutine keeps the task alive after Schedule has
// returned.
Engine::Coroutine TaskSchedulerService::RunTask(std::shared_ptr<Task> task, bool realtime) {
    // A delay of 1500 becomes 1.5 seconds.
    const float seconds = task->Delay / 1000.0f;
    if (realtime) {
        co_await Engine::WaitForSecondsRealtime{seconds};
    } else {
        co_await Engine::WaitForSeconds{seconds};
    }
    // Tested after the wait, so a cancel at any moment before it counts. An empty callback is
    // skipped, since calling an empty std::function throws.
    if (!task->Cancelled && task->Callback) {
        task->Callback();
    }
}

}  // namespace Corvane::Framework::Core::Scene
