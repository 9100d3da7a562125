#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Ecs {

using HandlerId = std::uint64_t;

// The handlers of one event, called in the order they were added. Handlers may add and remove
// handlers of the same list while they are being called: a handler added during a call runs from
// the next call on, one removed is not called after its removal, and nothing a handler does to the
// list invalidates the walk. An exception from a handler ends the call and reaches the caller.
template <class... Args>
class HandlerList {
public:
    using Handler = std::function<void(Args...)>;

    HandlerList() = default;
    HandlerList(const HandlerList&) = delete;
    HandlerList& operator=(const HandlerList&) = delete;

    HandlerId Add(Handler handler) {
        entries_.push_back(std::make_unique<Entry>(Entry{++lastId_, std::move(handler), true}));
        return lastId_;
    }

    // False when no handler of the list has the id (any more).
    [[nodiscard]] bool Remove(HandlerId id) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            Entry& e = *entries_[i];
            if (e.id == id && e.alive) {
                e.alive = false;
                if (depth_ == 0) {
                    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(i));
                } else {
                    stale_ = true;
                }
                return true;
            }
        }
        return false;
    }

    void Clear() {
        for (auto& e : entries_) {
            e->alive = false;
        }
        if (depth_ == 0) {
            entries_.clear();
        } else {
            stale_ = true;
        }
    }

    std::size_t Count() const {
        std::size_t n = 0;
        for (auto& e : entries_) {
            n += e->alive ? 1 : 0;
        }
        return n;
    }
    bool Empty() const { return Count() == 0; }

    void Invoke(Args... args) {
        if (!entries_.empty()) {
            InvokeAll(args...);
        }
    }

private:
    void InvokeAll(Args... args) {
        const std::size_t n = entries_.size();
        // Entries are kept (only marked) while any walk runs, so an index below n stays valid and
        // the entry it names is never freed under a running handler.
        struct Depth {
            HandlerList* list;
            explicit Depth(HandlerList* l) : list(l) { ++list->depth_; }
            ~Depth() {
                if (--list->depth_ == 0 && list->stale_) {
                    list->Compact();
                }
            }
        } depth(this);
        for (std::size_t i = 0; i < n; ++i) {
            Entry* e = entries_[i].get();
            if (e->alive) {
                e->fn(args...);
            }
        }
    }

    struct Entry {
        HandlerId id;
        Handler fn;
        bool alive;
    };

    void Compact() {
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return !e->alive; });
        stale_ = false;
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    HandlerId lastId_ = 0;
    int depth_ = 0;
    bool stale_ = false;
};

}  // namespace Ecs
