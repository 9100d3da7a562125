/*
 * Runs a callback on a new joining thread whose scheduling is set back to the default policy.
 */
#include "framework/core/Threading/ThreadUtils.h"

#include <pthread.h>
#include <sched.h>

#include <exception>

#include "base/Value.h"
#include "engine/Debug.h"

namespace Corvane::Framework::Core::Threading {

std::jthread ThreadUtils::RunOnThread(std::function<void()> callback) {
    std::jthread thread([callback = std::move(callback)]() {
        try {
            if (callback) {
                callback();
            }
        } catch (...) {
            // An exception that left the thread function would call std::terminate, so it is
            // caught and logged here.
            Engine::Debug::LogException(Base::ExceptionInfo::From(std::current_exception()));
        }
    });
    // Normal priority: the default time-sharing policy, whatever the starting thread runs at.
    sched_param param{};
    // SCHED_OTHER accepts no priority but 0.
    param.sched_priority = 0;
    pthread_setschedparam(thread.native_handle(), SCHED_OTHER, &param);
    return thread;
}

}  // namespace Corvane::Framework::Core::Threading
