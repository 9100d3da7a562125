#pragma once

#include <atomic>
#include <memory>
#include <utility>
#include <vector>

namespace Corvane::Framework::Services::SocialNetwork {

// The handler list of one event of the social services. Adding and removing swap in a new list with
// an atomic compare-and-swap, so subscribing is safe from any thread; raising reads the list once
// and calls the handlers of that list in the order they were added. Handlers are ::Base::Callback
// values and are removed by identity (the last occurrence). An exception from a handler ends the
// raise and reaches the caller.
template <class Handler>
class AtomicEvent {
public:
    using List = std::vector<Handler>;

    AtomicEvent() : list_(std::make_shared<const List>()) {}
    AtomicEvent(const AtomicEvent&) = delete;
    AtomicEvent& operator=(const AtomicEvent&) = delete;

    // An empty handler is ignored.
    void Add(const Handler& handler) {
        if (!handler) {
            return;
        }
        std::shared_ptr<const List> current = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto list = std::make_shared<List>(*current);
            list->push_back(handler);
            next = std::move(list);
        } while (!list_.compare_exchange_weak(current, next));
    }

    void Remove(const Handler& handler) {
        std::shared_ptr<const List> current = list_.load();
        std::shared_ptr<const List> next;
        do {
            auto list = std::make_shared<List>(*current);
            bool found = false;
            for (auto it = list->rbegin(); it != list->rend(); ++it) {
                if (*it == handler) {
                    list->erase(std::next(it).base());
                    found = true;
                    break;
                }
            }
            if (!found) {
                return;
            }
            next = std::move(list);
        } while (!list_.compare_exchange_weak(current, next));
    }

    // The handlers as they stand now.
    std::shared_ptr<const List> Handlers() const { return list_.load(); }
    bool HasHandlers() const { return !list_.load()->empty(); }

    template <class... A>
    void Raise(A&&... args) const {
        const std::shared_ptr<const List> list = list_.load();
        for (const Handler& handler : *list) {
            handler(args...);
        }
    }

private:
    std::atomic<std::shared_ptr<const List>> list_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork
