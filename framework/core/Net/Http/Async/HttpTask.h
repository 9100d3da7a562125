#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/Coroutine.h"
#include "framework/core/Net/Http/Async/HttpResponseMessage.h"

namespace Corvane::Framework::Core::Network::Http::Async {

class AsyncHttpAdapter;

// The pending outcome of one asynchronous request: it completes once, on the main thread, with
// the response or with an error. Copies share the one outcome.
class HttpTask {
public:
    using Continuation = std::function<void(const HttpTask&)>;

    bool IsCompleted() const;
    bool IsFaulted() const;
    // The response. Rethrows the task's error when it failed; throws std::logic_error while it is
    // pending.
    const HttpResponseMessage& Result() const;
    // The error of a failed task, else null.
    std::exception_ptr Exception() const;

    // Runs the continuation when the task completes, or at once when it has. A continuation that
    // throws is logged; the others still run.
    void ContinueWith(Continuation continuation) const;
    // A routine that ends once the task has completed: co_await task.Wait() inside a frame-driven
    // routine.
    Engine::Coroutine Wait() const;

private:
    friend class AsyncHttpAdapter;
    struct State {
        bool done = false;
        std::optional<HttpResponseMessage> result;
        std::exception_ptr error;
        std::vector<Continuation> continuations;
    };

    HttpTask();
    void SetResult(HttpResponseMessage result) const;
    void SetException(std::exception_ptr error) const;
    void Complete() const;
    static Engine::Coroutine WaitFor(std::shared_ptr<const State> state);

    std::shared_ptr<State> state_;
};

}  // namespace Corvane::Framework::Core::Network::Http::Async
