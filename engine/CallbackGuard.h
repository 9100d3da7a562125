#pragma once

#include <exception>
#include <string_view>
#include <utility>

namespace Engine {

// The boundary around every callback the engine makes into other code (frame hooks, lifecycle
// callbacks, coroutine steps, notification handlers): an exception is logged on the exception
// channel, followed by an error line naming where it happened, and goes no further.
class CallbackGuard {
public:
    // Runs fn; returns false when it threw. The exception is already logged then, so most callers
    // go on without looking at the answer; it is no status that must be handled.
    template <class F>
    static bool Run(std::string_view where, F&& fn) noexcept {
        try {
            std::forward<F>(fn)();
            return true;
        } catch (...) {
            Report(where, std::current_exception());
            return false;
        }
    }

    // Logs an exception caught at the named place. Never throws.
    static void Report(std::string_view where, std::exception_ptr error) noexcept;
};

}  // namespace Engine
