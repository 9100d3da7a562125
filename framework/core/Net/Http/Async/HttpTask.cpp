/*
 * Keeps the outcome of an asynchronous request in one state object that the copies of a task
 * share. The first SetResult or SetException stores its value, and Complete then marks the state
 * done and runs the waiting continuations in the order they were added; a later outcome is
 * dropped. Nothing here locks, so setters and readers have to stay on one thread.
 */
#include "framework/core/Net/Http/Async/HttpTask.h"

#include <stdexcept>
#include <utility>

#include "engine/CallbackGuard.h"

namespace Corvane::Framework::Core::Network::Http::Async {

HttpTask::HttpTask() : state_(std::make_shared<State>()) {}

bool HttpTask::IsCompleted() const {
    return state_->done;
}

bool HttpTask::IsFaulted() const {
    return state_->done && state_->error != nullptr;
}

const HttpResponseMessage& HttpTask::Result() const {
    if (!state_->done) {
        throw std::logic_error("the HTTP task has not completed yet");
    }
    if (state_->error) {
        std::rethrow_exception(state_->error);
    }
    // The reference points into the shared state, so it stays valid only while some copy of the
    // task exists.
    return *state_->result;
}

std::exception_ptr HttpTask::Exception() const {
    return state_->error;
}

void HttpTask::ContinueWith(Continuation continuation) const {
    if (!continuation) {
        return;
    }
    if (state_->done) {
        continuation(*this);
        return;
    }
    state_->continuations.push_back(std::move(continuation));
}

Engine::Coroutine HttpTask::Wait() const {
    return WaitFor(state_);
}

// Takes the pointer by value: the coroutine frame then owns a share of the state and can outlive
// the task that Wait was called on.
Engine::Coroutine HttpTask::WaitFor(std::shared_ptr<const State> state) {
    while (!state->done) {
        co_await Engine::NextFrame{};
    }
}

void HttpTask::SetResult(HttpResponseMessage result) const {
    if (state_->done) {
        return;
    }
    state_->result = std::move(result);
    Complete();
}

void HttpTask::SetException(std::exception_ptr error) const {
    if (state_->done) {
        return;
    }
    state_->error = std::move(error);
    Complete();
}

void HttpTask::Complete() const {
    state_->done = true;
    // The list is moved out before it is walked, so the loop doesn't depend on the shared vector.
    // As done is already true, a continuation added from inside another runs at once instead of
    // joining the list.
    std::vector<Continuation> continuations = std::move(state_->continuations);
    state_->continuations.clear();
    for (const Continuation& continuation : continuations) {
        // A continuation that throws is logged by the guard; the others still run.
        Engine::CallbackGuard::Run("continuation of an HTTP task", [&] { continuation(*this); });
    }
}

}  // namespace Corvane::Framework::Core::Network::Http::Async
