#pragma once

#include <functional>

#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Core::Scene {

// Delayed callbacks on the main thread. Each call returns an action that cancels the callback.
class ITaskSchedulerService : public Services::Base::IService {
public:
    using TaskCallback = std::function<void()>;
    using CancelAction = std::function<void()>;

    // delayTime in milliseconds of scaled game time.
    virtual CancelAction ScheduleTask(float delayTime, TaskCallback task) = 0;
    // delayTime in milliseconds of real time, whatever the time scale.
    virtual CancelAction ScheduleTaskRealtime(float delayTime, TaskCallback task) = 0;
};

}  // namespace Corvane::Framework::Core::Scene
