/*
 * Passes each wait of a routine to the scheduler held in its promise, which must therefore be set
 * before the routine first runs.
 */
#include "engine/Coroutine.h"

#include "engine/CoroutineScheduler.h"

namespace Engine {

bool RoutineAwaiter::await_suspend(Coroutine::Handle waiting) {
    return waiting.promise().scheduler->StartAndWait(waiting, std::move(routine));
}

void NextFrame::await_suspend(Coroutine::Handle waiting) const {
    waiting.promise().scheduler->WaitNextFrame(waiting);
}

void WaitForSeconds::await_suspend(Coroutine::Handle waiting) const {
    waiting.promise().scheduler->WaitScaled(waiting, seconds);
}

void WaitForSecondsRealtime::await_suspend(Coroutine::Handle waiting) const {
    waiting.promise().scheduler->WaitRealtime(waiting, seconds);
}

// A false answer lets the waiting routine go on without suspending, as when the task has already
// ended.
bool TaskAwaiter::await_suspend(Coroutine::Handle waiting) const {
    return waiting.promise().scheduler->WaitForTask(waiting, task);
}

}  // namespace Engine
