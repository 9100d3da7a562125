#pragma once

#include <functional>
#include <thread>

namespace Corvane::Framework::Core::Threading {

class ThreadUtils {
public:
    // Starts a thread at normal priority that runs the callback. The returned thread joins
    // when it is destroyed, so no thread is ever left running unowned. An exception from the
    // callback ends the thread alone and goes to the engine's exception log.
    static std::jthread RunOnThread(std::function<void()> callback);
};

}  // namespace Corvane::Framework::Core::Threading
