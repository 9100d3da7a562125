#pragma once

#include <algorithm>
#include <vector>

namespace Corvane::Framework::Core::Compliance {

// The subscribers of one event, for handlers with identity (Base::Callback). A null handler is
// not added; removal takes out the last subscription of that handler; a raise works on a copy, so
// handlers may subscribe and unsubscribe while it runs.
template <class Handler>
class HandlerList {
public:
    void Add(const Handler& handler) {
        if (handler) {
            handlers_.push_back(handler);
        }
    }
    void Remove(const Handler& handler) {
        auto it = std::find(handlers_.rbegin(), handlers_.rend(), handler);
        if (it != handlers_.rend()) {
            handlers_.erase(std::next(it).base());
        }
    }
    bool Empty() const { return handlers_.empty(); }
    std::size_t Count() const { return handlers_.size(); }

    // An exception from a handler ends the raise and reaches the caller.
    template <class... A>
    void Raise(A&&... args) const {
        if (handlers_.empty()) {
            return;
        }
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& handler : snapshot) {
            handler(args...);
        }
    }

    // An exception from a handler is handed to onError (inside the catch block, so
    // std::current_exception() names it) and the next handler still runs.
    template <class OnError, class... A>
    void RaiseCatching(OnError&& onError, A&&... args) const {
        if (handlers_.empty()) {
            return;
        }
        const std::vector<Handler> snapshot = handlers_;
        for (const Handler& handler : snapshot) {
            try {
                handler(args...);
            } catch (...) {
                onError();
            }
        }
    }

private:
    std::vector<Handler> handlers_;
};

}  // namespace Corvane::Framework::Core::Compliance
