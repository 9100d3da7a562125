#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Base {

// A callable with identity: copies compare equal, two separately made callbacks never do,
// even when they wrap the same function. Used wherever a callback is removed by identity.
template <class Sig>
class Callback;

template <class R, class... Args>
class Callback<R(Args...)> {
public:
    Callback() = default;
    Callback(std::nullptr_t) {}
    template <class F>
    requires(!std::is_same_v<std::decay_t<F>, Callback> && std::is_invocable_r_v<R, F&, Args...>)
        Callback(F&& f)
        : fn_(std::make_shared<std::function<R(Args...)>>(std::forward<F>(f))) {}

    R operator()(Args... args) const { return (*fn_)(std::forward<Args>(args)...); }
    explicit operator bool() const { return fn_ && *fn_; }
    bool operator==(const Callback& other) const { return fn_ == other.fn_; }
    bool operator==(std::nullptr_t) const { return !fn_; }
    const void* Identity() const { return fn_.get(); }

private:
    std::shared_ptr<std::function<R(Args...)>> fn_;
};

using HandlerId = std::uint64_t;

// A multicast event. Handlers run in the order they were added; a handler added during an
// invocation runs from the next one on; one removed during an invocation is not called
// after its removal. An exception from a handler ends the invocation and reaches the caller.
template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    HandlerId Add(Handler handler) {
        HandlerId id = ++lastId_;
        handlers_.push_back(std::make_shared<Entry>(Entry{id, std::move(handler), true}));
        return id;
    }
    HandlerId operator+=(Handler handler) { return Add(std::move(handler)); }

    bool Remove(HandlerId id) {
        for (auto it = handlers_.begin(); it != handlers_.end(); ++it) {
            if ((*it)->id == id) {
                (*it)->alive = false;
                handlers_.erase(it);
                return true;
            }
        }
        return false;
    }
    bool operator-=(HandlerId id) { return Remove(id); }

    void Clear() {
        for (auto& h : handlers_) {
            h->alive = false;
        }
        handlers_.clear();
    }
    std::size_t Count() const { return handlers_.size(); }
    bool Empty() const { return handlers_.empty(); }

    void Invoke(Args... args) const {
        if (handlers_.empty()) {
            return;
        }
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            if (h->alive && h->fn) {
                h->fn(args...);
            }
        }
    }
    void operator()(Args... args) const { Invoke(args...); }

    // Invoke, except that an exception from one handler is handed to onError (inside the catch
    // block, so std::current_exception() names it) and the next handler still runs.
    template <class OnError>
    void InvokeCatching(OnError&& onError, Args... args) const {
        if (handlers_.empty()) {
            return;
        }
        auto snapshot = handlers_;
        for (auto& h : snapshot) {
            if (h->alive && h->fn) {
                try {
                    h->fn(args...);
                } catch (...) {
                    onError();
                }
            }
        }
    }

private:
    struct Entry {
        HandlerId id;
        Handler fn;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> handlers_;
    HandlerId lastId_ = 0;
};

}  // namespace Base
