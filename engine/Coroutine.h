#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <utility>

namespace Engine {

namespace detail {
class CoroutineScheduler;
}

// Names a task started by Behaviour::StartCoroutine. An empty handle names nothing; a handle of a
// task that has ended never names a later task.
struct TaskHandle {
    std::uint32_t index = 0;
    std::uint32_t generation = 0;

    explicit operator bool() const { return generation != 0; }
    bool operator==(const TaskHandle&) const = default;
};

// The return type of a frame-driven routine. Inside, co_await NextFrame{}, WaitForSeconds{s},
// WaitForSecondsRealtime{s}, another routine (it runs as its own task; this one goes on when it
// has ended) or the TaskHandle of a running task. A routine does nothing until it is started with
// Behaviour::StartCoroutine, which runs it at once up to its first wait; the engine then resumes
// it once per frame after the behaviours' Update, whenever what it waits for has come.
class [[nodiscard]] Coroutine {
public:
    struct promise_type {
        detail::CoroutineScheduler* scheduler = nullptr;
        TaskHandle task;
        std::exception_ptr error;

        Coroutine get_return_object() noexcept {
            return Coroutine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() const noexcept { return {}; }
        std::suspend_always final_suspend() const noexcept { return {}; }
        void return_void() const noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Coroutine() = default;
    Coroutine(Coroutine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Coroutine& operator=(Coroutine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    ~Coroutine() { Reset(); }

    // Whether this holds a routine that has not been started yet.
    bool valid() const { return static_cast<bool>(handle_); }
    // Hands the routine's frame over to the caller, who destroys it.
    Handle Release() { return std::exchange(handle_, {}); }

private:
    explicit Coroutine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) {
            handle_.destroy();
            handle_ = {};
        }
    }
    Handle handle_;
};

// co_await Child(): starts the child as a task of the same behaviour and waits until it has ended.
struct RoutineAwaiter {
    Coroutine routine;
    bool await_ready() const noexcept { return !routine.valid(); }
    bool await_suspend(Coroutine::Handle waiting);
    void await_resume() const noexcept {}
};
inline RoutineAwaiter operator co_await(Coroutine&& routine) {
    return RoutineAwaiter{std::move(routine)};
}

// Resumes on the next frame.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle waiting) const;
    void await_resume() const noexcept {}
};

// Resumes on the first later frame at which the scaled game time has advanced by the given seconds.
// With a time scale of 0 the time stands still and the wait never ends.
struct WaitForSeconds {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle waiting) const;
    void await_resume() const noexcept {}
};

// The same in real (unscaled) time, whatever the time scale.
struct WaitForSecondsRealtime {
    float seconds = 0.0f;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Coroutine::Handle waiting) const;
    void await_resume() const noexcept {}
};

// co_await handle: waits until that task has ended, however it ended (finished, stopped, or
// ended by an exception). A handle of a task that has already ended does not wait.
struct TaskAwaiter {
    TaskHandle task;
    bool await_ready() const noexcept { return !task; }
    bool await_suspend(Coroutine::Handle waiting) const;
    void await_resume() const noexcept {}
};
inline TaskAwaiter operator co_await(TaskHandle task) {
    return TaskAwaiter{task};
}

}  // namespace Engine
