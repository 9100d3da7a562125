#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "base/Event.h"
#include "engine/CallbackGuard.h"

namespace Engine {

// The listeners of a control's event (a click, a new value), called in the order they were added.
// A listener is a Base::Callback: copies of one callback are the same listener, so the copy kept by
// whoever added it removes it again. A listener added while the event runs is called from the next
// time on; one removed meanwhile is not called after its removal. Each listener runs inside the
// engine's exception boundary: a throwing one is logged and the next one runs.
template <class... Args>
class UiEvent {
public:
    using Listener = Base::Callback<void(Args...)>;

    explicit UiEvent(std::string_view where = "a UI event listener") : where_(where) {}
    UiEvent(const UiEvent&) = delete;
    UiEvent& operator=(const UiEvent&) = delete;

    // An empty callback is ignored. The same listener added twice is called twice.
    void AddListener(Listener listener) {
        if (listener) {
            entries_.push_back(std::make_shared<Entry>(Entry{std::move(listener), true}));
        }
    }
    // Removes every registration of the listener.
    void RemoveListener(const Listener& listener) {
        std::erase_if(entries_, [&](const std::shared_ptr<Entry>& e) {
            if (e->listener == listener) {
                e->alive = false;
                return true;
            }
            return false;
        });
    }
    void RemoveAllListeners() {
        for (auto& e : entries_) {
            e->alive = false;
        }
        entries_.clear();
    }
    std::size_t listenerCount() const { return entries_.size(); }

    void Invoke(Args... args) const {
        if (entries_.empty()) {
            return;
        }
        const auto snapshot = entries_;
        for (const auto& e : snapshot) {
            if (e->alive) {
                (void)CallbackGuard::Run(where_, [&] { e->listener(args...); });  // logged there
            }
        }
    }

private:
    struct Entry {
        Listener listener;
        bool alive;
    };
    std::vector<std::shared_ptr<Entry>> entries_;
    std::string_view where_;
};

}  // namespace Engine
