#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/Coroutine.h"

namespace Engine {

class Behaviour;

namespace detail {

// The clock readings the scheduler works from; the player owns them and advances them per frame.
struct FrameClock {
    std::int64_t frame = 0;
    double time = 0.0;          // scaled seconds
    double unscaledTime = 0.0;  // real seconds
};

// Runs the frame-driven tasks of one player. A waiting task costs nothing per frame: timed waits sit
// in a heap ordered by their deadline, and only tasks whose wait is over are touched. A task ends
// when its routine returns, throws (the exception is logged and ends that task alone), is stopped,
// or its behaviour is destroyed.
class CoroutineScheduler {
public:
    explicit CoroutineScheduler(const FrameClock& clock);
    ~CoroutineScheduler();
    CoroutineScheduler(const CoroutineScheduler&) = delete;
    CoroutineScheduler& operator=(const CoroutineScheduler&) = delete;

    // Runs the routine at once up to its first wait. The handle names nothing when the routine is
    // empty; it names an ended task when the routine finished without waiting.
    TaskHandle Start(Behaviour* owner, Coroutine routine);
    // Ends the task. A task that stops itself ends at its next wait.
    void Stop(TaskHandle task);
    void StopAllOf(const Behaviour* owner);
    bool IsRunning(TaskHandle task) const;
    Behaviour* OwnerOf(TaskHandle task) const;
    std::size_t RunningCount() const { return running_; }

    // Resumes every task whose wait is over; called once per frame after the clock has advanced.
    void Tick();
    // Ends every task without resuming any (the player is going away).
    void Clear();

    // The waits, called by the awaiters from inside a running task.
    void WaitNextFrame(Coroutine::Handle waiting);
    void WaitScaled(Coroutine::Handle waiting, float seconds);
    void WaitRealtime(Coroutine::Handle waiting, float seconds);
    // False when the target has already ended (the waiting task goes on at once).
    [[nodiscard]] bool WaitForTask(Coroutine::Handle waiting, TaskHandle target);
    // Starts a routine as a task of the waiting task's behaviour and waits for it; false when it
    // ended without waiting.
    [[nodiscard]] bool StartAndWait(Coroutine::Handle waiting, Coroutine routine);

private:
    enum class Wait : std::uint8_t { None, NextFrame, Scaled, Realtime, Task, Ready };

    struct Slot {
        Coroutine::Handle handle;
        Behaviour* owner = nullptr;
        std::uint32_t generation = 1;
        std::uint32_t nextFree = 0;
        std::uint32_t ownerPrev = 0;  // the owner's tasks form a list of 1-based slot indexes
        std::uint32_t ownerNext = 0;
        Wait wait = Wait::None;
        std::uint16_t resuming = 0;
        bool stopRequested = false;
        std::vector<TaskHandle> waiters;
    };
    struct FrameEntry {
        TaskHandle task;
        std::int64_t frame;
    };
    struct TimerEntry {
        double deadline;
        std::int64_t frame;
        TaskHandle task;
    };

    bool Alive(TaskHandle task) const;
    TaskHandle HandleOf(Coroutine::Handle waiting) const { return waiting.promise().task; }
    // Resumes a task once; ends it when it returned, threw or was asked to stop meanwhile.
    void Resume(TaskHandle task);
    void End(TaskHandle task);
    void DrainReady();
    void RunTimers(std::vector<TimerEntry>& heap, double now, std::size_t& stale);
    void AddTimer(std::vector<TimerEntry>& heap, double deadline, TaskHandle task);
    void CompactTimers(std::vector<TimerEntry>& heap, std::size_t& stale);
    void Link(std::uint32_t index);
    void Unlink(std::uint32_t index);

    const FrameClock& clock_;
    std::vector<Slot> slots_;
    std::uint32_t freeHead_ = 0;  // 1-based index of the first free slot; 0 when none
    std::size_t running_ = 0;
    bool clearing_ = false;

    std::vector<FrameEntry> nextFrame_;
    std::vector<FrameEntry> frameScratch_;
    std::vector<TimerEntry> scaled_;
    std::vector<TimerEntry> realtime_;
    std::size_t staleScaled_ = 0;
    std::size_t staleRealtime_ = 0;
    std::vector<TimerEntry> timerScratch_;
    std::vector<TaskHandle> ready_;
    std::vector<TaskHandle> readyScratch_;
};

}  // namespace detail
}  // namespace Engine
