/*
 * Runs coroutines as tasks in reusable slots. Start gives a routine a slot and runs it at once; a
 * wait made inside it files the task in a queue, a heap or another task's waiters, and Tick later
 * resumes it. Resume passes a task that finished, failed or was stopped to End, which frees the
 * slot and queues its waiters in ready_. Queue entries can outlive their task, so they are checked
 * with Alive when taken out.
 */
#include "engine/CoroutineScheduler.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "base/TypeName.h"
#include "engine/Behaviour.h"
#include "engine/CallbackGuard.h"
#include "engine/Debug.h"
#include "engine/GameObject.h"

namespace Engine::detail {

namespace {

// Later deadlines sink: std heap functions keep the greatest element first.
bool LaterDeadline(const auto& a, const auto& b) {
    return a.deadline > b.deadline;
}

// A NaN deadline would compare false with all others and break the heap order, so NaN counts as no
// delay.
double SanitizedSeconds(float seconds) {
    return std::isnan(seconds) ? 0.0 : static_cast<double>(seconds);
}

}  // namespace

CoroutineScheduler::CoroutineScheduler(const FrameClock& clock) : clock_(clock) {}

CoroutineScheduler::~CoroutineScheduler() {
    Clear();
}

// A handle is good only for the generation its slot had at Start. Once the task in slot 3 with
// generation 7 has ended, the slot is at 8 and the old handle fails. No slot ever has generation
// 0.
bool CoroutineScheduler::Alive(TaskHandle task) const {
    return task.generation != 0 && task.index < slots_.size() &&
           slots_[task.index].generation == task.generation && slots_[task.index].handle;
}

bool CoroutineScheduler::IsRunning(TaskHandle task) const {
    return Alive(task);
}

Behaviour* CoroutineScheduler::OwnerOf(TaskHandle task) const {
    return Alive(task) ? slots_[task.index].owner : nullptr;
}

// Puts the slot at the head of its owner's list. Links hold index + 1 so that 0 can mean none:
// linking slot 4 while firstTask_ is 3 sets slot 2's ownerPrev to 5 and firstTask_ to 5.
void CoroutineScheduler::Link(std::uint32_t index) {
    Slot& s = slots_[index];
    Behaviour* owner = s.owner;
    if (!owner) {
        return;
    }
    s.ownerPrev = 0;
    s.ownerNext = owner->firstTask_;
    if (owner->firstTask_ != 0) {
        slots_[owner->firstTask_ - 1].ownerPrev = index + 1;
    }
    owner->firstTask_ = index + 1;
}

void CoroutineScheduler::Unlink(std::uint32_t index) {
    Slot& s = slots_[index];
    if (!s.owner) {
        return;
    }
    if (s.ownerPrev != 0) {
        slots_[s.ownerPrev - 1].ownerNext = s.ownerNext;
    } else {
        s.owner->firstTask_ = s.ownerNext;
    }
    if (s.ownerNext != 0) {
        slots_[s.ownerNext - 1].ownerPrev = s.ownerPrev;
    }
    s.ownerPrev = s.ownerNext = 0;
}

TaskHandle CoroutineScheduler::Start(Behaviour* owner, Coroutine routine) {
    if (!routine.valid() || clearing_) {
        return {};
    }
    std::uint32_t index;
    if (freeHead_ != 0) {
        index = freeHead_ - 1;
        freeHead_ = slots_[index].nextFree;
    } else {
        index = static_cast<std::uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& s = slots_[index];
    s.handle = routine.Release();
    s.owner = owner;
    s.nextFree = 0;
    s.wait = Wait::None;
    s.resuming = 0;
    s.stopRequested = false;
    TaskHandle task{index, s.generation};
    auto& promise = s.handle.promise();
    // Must be set before Resume, because the waits find their task through the promise.
    promise.scheduler = this;
    promise.task = task;
    Link(index);
    ++running_;
    Resume(task);
    return task;
}

void CoroutineScheduler::Resume(TaskHandle task) {
    Coroutine::Handle handle;
    {
        Slot& s = slots_[task.index];
        s.wait = Wait::None;
        // While this is above zero, End only marks the task, so the frame is not destroyed under
        // running code.
        ++s.resuming;
        handle = s.handle;
    }
    try {
        handle.resume();
    } catch (...) {
        // Awaiters report their failures through the promise; keep whatever escaped anyway.
        if (!handle.promise().error) {
            handle.promise().error = std::current_exception();
        }
    }
    Slot& s = slots_[task.index];  // the slots may have moved while the task ran
    --s.resuming;
    if (handle.done() || handle.promise().error || (s.stopRequested && s.resuming == 0)) {
        End(task);
    }
}

void CoroutineScheduler::End(TaskHandle task) {
    if (!Alive(task)) {
        return;
    }
    Slot& s = slots_[task.index];
    if (s.resuming != 0) {
        // It is running further up the stack; it ends when it next waits.
        s.stopRequested = true;
        return;
    }
    Coroutine::Handle handle = std::exchange(s.handle, {});
    Behaviour* owner = s.owner;
    std::vector<TaskHandle> waiters = std::move(s.waiters);
    s.waiters.clear();
    // The timer entry stays in its heap and is only counted; RunTimers drops it when it falls due
    // or when too many pile up.
    if (s.wait == Wait::Scaled) {
        ++staleScaled_;
    } else if (s.wait == Wait::Realtime) {
        ++staleRealtime_;
    }
    s.wait = Wait::None;
    Unlink(task.index);
    s.owner = nullptr;
    // Outdates the handles given out for this task; a wrap-around skips 0, which Alive takes as no
    // task.
    if (++s.generation == 0) {
        s.generation = 1;
    }
    --running_;

    std::exception_ptr error = handle.promise().error;
    if (error) {
        std::string where = "coroutine";
        if (owner) {
            where += " of ";
            where += Base::TypeNameOf(typeid(*owner));
            where += " on '";
            where += owner->name();
            where += "'";
        }
        CallbackGuard::Report(where, error);
    }
    // Destroying the frame runs the routine's destructors, which may start or stop other tasks.
    handle.destroy();

    // The slot becomes free only now, so a task started by those destructors cannot take it
    // halfway through. It is looked up again because such a start may have moved slots_.
    Slot& freed = slots_[task.index];
    freed.nextFree = freeHead_;
    freeHead_ = task.index + 1;
    for (TaskHandle w : waiters) {
        if (Alive(w) && slots_[w.index].wait == Wait::Task) {
            slots_[w.index].wait = Wait::Ready;
            ready_.push_back(w);
        }
    }
}

void CoroutineScheduler::Stop(TaskHandle task) {
    End(task);
}

void CoroutineScheduler::StopAllOf(const Behaviour* owner) {
    if (owner->firstTask_ == 0) {
        return;  // it runs none
    }
    // Collected first, because End unlinks each task and the destructors it runs may change the
    // list.
    std::vector<TaskHandle> tasks;
    for (std::uint32_t i = owner->firstTask_; i != 0; i = slots_[i - 1].ownerNext) {
        tasks.push_back(TaskHandle{i - 1, slots_[i - 1].generation});
    }
    for (TaskHandle t : tasks) {
        End(t);
    }
}

// Destroys the frames without going through End, so no error is logged and no waiter is woken.
// While clearing_ is set, Start refuses routines that destructors try to launch. Owners of
// remaining tasks must still exist, since Unlink writes their firstTask_.
void CoroutineScheduler::Clear() {
    clearing_ = true;
    for (std::uint32_t i = 0; i < slots_.size(); ++i) {
        Slot& s = slots_[i];
        if (s.handle) {
            Unlink(i);
            s.owner = nullptr;
            auto handle = std::exchange(s.handle, {});
            handle.destroy();
            --running_;
        }
    }
    slots_.clear();
    freeHead_ = 0;
    nextFrame_.clear();
    scaled_.clear();
    realtime_.clear();
    ready_.clear();
    staleScaled_ = staleRealtime_ = 0;
    clearing_ = false;
}

void CoroutineScheduler::WaitNextFrame(Coroutine::Handle waiting) {
    TaskHandle task = HandleOf(waiting);
    slots_[task.index].wait = Wait::NextFrame;
    nextFrame_.push_back(FrameEntry{task, clock_.frame});
}

void CoroutineScheduler::AddTimer(std::vector<TimerEntry>& heap, double deadline, TaskHandle task) {
    heap.push_back(TimerEntry{deadline, clock_.frame, task});
    std::push_heap(heap.begin(), heap.end(), LaterDeadline<TimerEntry, TimerEntry>);
}

void CoroutineScheduler::WaitScaled(Coroutine::Handle waiting, float seconds) {
    TaskHandle task = HandleOf(waiting);
    slots_[task.index].wait = Wait::Scaled;
    AddTimer(scaled_, clock_.time + SanitizedSeconds(seconds), task);
}

void CoroutineScheduler::WaitRealtime(Coroutine::Handle waiting, float seconds) {
    TaskHandle task = HandleOf(waiting);
    slots_[task.index].wait = Wait::Realtime;
    AddTimer(realtime_, clock_.unscaledTime + SanitizedSeconds(seconds), task);
}

bool CoroutineScheduler::WaitForTask(Coroutine::Handle waiting, TaskHandle target) {
    TaskHandle task = HandleOf(waiting);
    // A task waiting for itself would never be woken, so that is refused like an ended target.
    if (!Alive(target) || target == task) {
        return false;
    }
    slots_[target.index].waiters.push_back(task);
    slots_[task.index].wait = Wait::Task;
    return true;
}

bool CoroutineScheduler::StartAndWait(Coroutine::Handle waiting, Coroutine routine) {
    TaskHandle task = HandleOf(waiting);
    TaskHandle child = Start(slots_[task.index].owner, std::move(routine));
    return WaitForTask(waiting, child);
}

void CoroutineScheduler::DrainReady() {
    while (!ready_.empty()) {
        // Tasks readied by these resumes land in ready_, not in the vector being walked, and the
        // outer loop takes them next.
        readyScratch_.swap(ready_);
        for (TaskHandle t : readyScratch_) {
            if (Alive(t) && slots_[t.index].wait == Wait::Ready) {
                Resume(t);
            }
        }
        readyScratch_.clear();
    }
}

void CoroutineScheduler::CompactTimers(std::vector<TimerEntry>& heap, std::size_t& stale) {
    std::erase_if(heap, [this](const TimerEntry& e) { return !Alive(e.task); });
    std::make_heap(heap.begin(), heap.end(), LaterDeadline<TimerEntry, TimerEntry>);
    stale = 0;
}

void CoroutineScheduler::RunTimers(std::vector<TimerEntry>& heap, double now, std::size_t& stale) {
    // Compacts only when more than 64 entries are stale and they exceed half the heap: 100 of 180
    // qualifies, 100 of 250 does not.
    if (stale > 64 && stale * 2 > heap.size()) {
        CompactTimers(heap, stale);
    }
    timerScratch_.clear();
    while (!heap.empty() && heap.front().deadline <= now) {
        // Taken out before the resume, since the routine may add a timer to this same heap.
        std::pop_heap(heap.begin(), heap.end(), LaterDeadline<TimerEntry, TimerEntry>);
        TimerEntry e = heap.back();
        heap.pop_back();
        if (!Alive(e.task)) {
            if (stale > 0) {
                --stale;
            }
            continue;
        }
        if (e.frame >= clock_.frame) {
            // Began waiting in this very frame: a wait never ends in the frame it began.
            timerScratch_.push_back(e);
            continue;
        }
        Resume(e.task);
    }
    // Put back only after the loop, which would otherwise pop them again without end. A
    // zero-second wait begun in frame 10 is set aside in that frame and resumes in frame 11.
    for (auto& e : timerScratch_) {
        heap.push_back(e);
        std::push_heap(heap.begin(), heap.end(), LaterDeadline<TimerEntry, TimerEntry>);
    }
    timerScratch_.clear();
}

// Frame waits go first, then scaled, then real-time ones. The drain after each group lets tasks
// that waited for one that just ended go on in the same frame.
void CoroutineScheduler::Tick() {
    DrainReady();

    frameScratch_.clear();
    frameScratch_.swap(nextFrame_);
    for (const FrameEntry& e : frameScratch_) {
        if (!Alive(e.task) || slots_[e.task.index].wait != Wait::NextFrame) {
            continue;
        }
        if (e.frame >= clock_.frame) {
            nextFrame_.push_back(e);
            continue;
        }
        Resume(e.task);
    }
    frameScratch_.clear();
    DrainReady();

    RunTimers(scaled_, clock_.time, staleScaled_);
    DrainReady();
    RunTimers(realtime_, clock_.unscaledTime, staleRealtime_);
    DrainReady();
}

}  // namespace Engine::detail
