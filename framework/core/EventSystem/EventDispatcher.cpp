/*
 * Keeps listeners in one process-wide map from event type to a list in registration order, and
 * calls them on the dispatching thread. A dispatch walks its list from the end by index and holds
 * no lock while a callback runs, so a callback may itself remove listeners, reset or dispatch.
 * What it removes leaves the list at once but stays alive until the outermost dispatch ends, and a
 * generation number tells a running walk that its list has left the map.
 */
#include "framework/core/EventSystem/EventDispatcher.h"

#include <openssl/rand.h>

#include <memory>
#include <mutex>
#include <random>
#include <unordered_map>
#include <vector>

#include "base/Hex.h"
#include "base/Reset.h"
#include "base/ScopeGuard.h"

namespace Corvane::Framework::Core::EventSystem {

namespace {

using Record = std::unique_ptr<EventListenerData>;
using List = std::vector<Record>;

// Together with std::equal_to<>, this lets find take a string_view without building a std::string
// first.
struct TextHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
};

// Each list sits behind a pointer so that Reset can move it to removedLists while a running walk's
// List* still points at it.
struct DispatcherState {
    std::unordered_map<std::string, std::unique_ptr<List>, TextHash, std::equal_to<>> eventBinderMap;
    std::mutex mutex;
    // Records and lists removed while a dispatch runs are kept here until the outermost dispatch
    // ends, so that a running walk never touches freed memory.
    int dispatchDepth = 0;
    std::vector<Record> removedRecords;
    std::vector<std::unique_ptr<List>> removedLists;
    // Moves on whenever the map loses its lists, so that a running walk looks its list up again.
    std::uint64_t generation = 0;

    List* Find(std::string_view eventType) {
        auto it = eventBinderMap.find(eventType);
        return it == eventBinderMap.end() ? nullptr : it->second.get();
    }

    // Outside a dispatch nothing can still be using the record, so it is simply freed when the
    // parameter goes out of scope.
    void Discard(Record record) {
        if (dispatchDepth > 0) {
            removedRecords.push_back(std::move(record));
        }
    }

    // Frees what was removed while dispatches ran, once the outermost one is over.
    void LeaveDispatch() {
        if (--dispatchDepth == 0 && (!removedRecords.empty() || !removedLists.empty())) {
            // The locals take ownership so that the members are already empty when the callbacks,
            // and whatever they captured, are destroyed at the end of this block.
            std::vector<Record> records = std::move(removedRecords);
            std::vector<std::unique_ptr<List>> lists = std::move(removedLists);
            removedRecords.clear();
            removedLists.clear();
        }
    }
};

DispatcherState& State() {
    static DispatcherState state;
    return state;
}

const bool kReset = Base::RegisterReset("Corvane.Framework.Core.EventSystem.EventDispatcher",
                                        [] { EventDispatcher::Reset(); });

// The forward search meets the oldest match first. The mutex is not recursive and match runs under
// it, so match must not call Reset or a removal.
template <class Match>
void RemoveFirst(std::string_view eventType, Match match) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    List* list = state.Find(eventType);
    if (!list) {
        return;
    }
    for (auto it = list->begin(); it != list->end(); ++it) {
        if (*it && match(**it)) {
            Record removed = std::move(*it);
            list->erase(it);
            state.Discard(std::move(removed));
            return;
        }
    }
}

}  // namespace

std::string EventDispatcher::NewGuid() {
    unsigned char bytes[16];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::random_device device;
        for (auto& b : bytes) {
            b = static_cast<unsigned char>(device());
        }
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
    std::string text = Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
    // The positions are those in the finished text and must stay in ascending order, as each one
    // counts the dashes already inserted: 13 is 8 digits, a dash and 4 digits.
    for (std::size_t dash : {8, 13, 18, 23}) {
        text.insert(dash, 1, '-');
    }
    return text;
}

std::optional<std::string> EventDispatcher::AddEventListener(std::string_view eventType,
                                                             EventDispatchAction dispatchCallbackAction,
                                                             bool dispatchOnce) {
    if (eventType.empty() || !dispatchCallbackAction) {
        return std::nullopt;
    }
    auto& state = State();
    std::string listenerRef = NewGuid();
    // A list whose last listener was removed stays in the map, so a list found here may be empty
    // and is used again.
    List* list = state.Find(eventType);
    if (!list) {
        auto made = std::make_unique<List>();
        list = made.get();
        state.eventBinderMap.emplace(std::string(eventType), std::move(made));
    }
    list->push_back(std::make_unique<EventListenerData>(
        std::string(eventType), std::move(dispatchCallbackAction), listenerRef, dispatchOnce));
    return listenerRef;
}

void EventDispatcher::RemoveEventListener(std::string_view eventType, std::string_view listenerRef) {
    if (eventType.empty() || listenerRef.empty()) {
        return;
    }
    RemoveFirst(eventType,
                [&](const EventListenerData& record) { return record.ListenerRef == listenerRef; });
}

void EventDispatcher::RemoveEventListener(std::string_view eventType,
                                          const EventDispatchAction& dispatchCallbackAction) {
    if (eventType.empty() || !dispatchCallbackAction) {
        return;
    }
    // Compare against a copy: the record holding the given callback may be the one removed.
    EventDispatchAction callback = dispatchCallbackAction;
    RemoveFirst(eventType,
                [&](const EventListenerData& record) { return record.DispatchCallback == callback; });
}

void EventDispatcher::DispatchEvent(std::string_view eventType, EventPayload& eventPayload) {
    if (eventType.empty()) {
        return;
    }
    auto& state = State();
    List* list = state.Find(eventType);
    if (!list || list->empty()) {
        return;
    }
    // The guard lowers the depth on every way out, also when a listener throws. A nested dispatch
    // raises it to 2 and leaves it at 1, so the outer walk's removed records are kept.
    ++state.dispatchDepth;
    Base::ScopeGuard leave([&state] { state.LeaveDispatch(); });
    std::uint64_t generation = state.generation;
    std::size_t i = list->size();
    while (i > 0) {
        --i;
        // The list is read afresh at each step: listeners may add, remove or reset.
        if (state.generation != generation) {
            // Reset took the old list out of the map. A listener may have registered the type
            // again since, which gives a new list; otherwise the walk ends.
            generation = state.generation;
            list = state.Find(eventType);
            if (!list) {
                return;
            }
        }
        if (i >= list->size()) {
            if (list->empty()) {
                return;
            }
            // Removals can leave the index past the end: if the newest of three listeners removes
            // itself and one more, i goes from 2 to 1 while the size is 1, so the walk goes on at
            // 0.
            i = list->size() - 1;
        }
        // The record has its own allocation, so this pointer survives growth of the list, and a
        // record removed by its own callback is still readable for the DispatchOnce test below.
        EventListenerData* record = (*list)[i].get();
        if (record && record->DispatchCallback) {
            record->DispatchCallback(record->EventType, eventPayload);
            if (record->DispatchOnce) {
                RemoveEventListener(eventType, record->DispatchCallback);
            }
        }
    }
}

std::int32_t EventDispatcher::EventListenerCountByType(std::string_view eventType) {
    if (eventType.empty()) {
        return 0;
    }
    List* list = State().Find(eventType);
    return list ? static_cast<std::int32_t>(list->size()) : 0;
}

void EventDispatcher::Reset() {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    if (state.dispatchDepth > 0) {
        // The moved-from entries hold null pointers until the clear below, which must follow
        // directly.
        for (auto& [type, list] : state.eventBinderMap) {
            state.removedLists.push_back(std::move(list));
        }
    }
    state.eventBinderMap.clear();
    ++state.generation;
}

}  // namespace Corvane::Framework::Core::EventSystem
