#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/Event.h"
#include "base/OrderedMap.h"
#include "base/Value.h"

namespace Corvane::Framework::Core::EventSystem {

using EventPayload = Base::OrderedMap<std::string, Base::Value>;

// A listener: receives the event type and the dispatcher's own payload map. Two callbacks are
// equal when one is a copy of the other.
using EventDispatchAction = Base::Callback<void(const std::string& eventType, EventPayload& payload)>;

struct EventListenerData {
    std::string EventType;
    EventDispatchAction DispatchCallback;
    std::string ListenerRef;
    bool DispatchOnce = false;

    EventListenerData() = default;
    EventListenerData(std::string eventType, EventDispatchAction callback, std::string listenerRef,
                      bool dispatchOnce)
        : EventType(std::move(eventType)),
          DispatchCallback(std::move(callback)),
          ListenerRef(std::move(listenerRef)),
          DispatchOnce(dispatchOnce) {}
};

// The in-process bus of named events. Listeners of a type run newest first, on the dispatching
// thread, before DispatchEvent returns; an exception from a listener ends the dispatch and
// reaches the caller. Adding and dispatching are unguarded; the removals take the map's lock.
class EventDispatcher {
public:
    // The new listener's reference (a random GUID text), or nullopt when the type is empty or
    // the callback is null. Each call is a separate registration, also for the same callback.
    static std::optional<std::string> AddEventListener(std::string_view eventType,
                                                       EventDispatchAction dispatchCallbackAction,
                                                       bool dispatchOnce);
    // Removes the oldest registration of the type with this reference; nothing for empty texts.
    static void RemoveEventListener(std::string_view eventType, std::string_view listenerRef);
    // Removes the oldest registration of the type with this callback.
    static void RemoveEventListener(std::string_view eventType,
                                    const EventDispatchAction& dispatchCallbackAction);
    // Calls the type's listeners from the newest to the oldest. A listener that removes an older
    // one shifts itself down a place and so runs once more.
    static void DispatchEvent(std::string_view eventType, EventPayload& eventPayload);
    static void DispatchEvent(std::string_view eventType, EventPayload&& eventPayload) {
        DispatchEvent(eventType, eventPayload);
    }
    static std::int32_t EventListenerCountByType(std::string_view eventType);
    // Forgets every listener of every type.
    static void Reset();

    // A random GUID text: 32 lower-case hex digits, 8-4-4-4-12, version-4 layout.
    static std::string NewGuid();
};

}  // namespace Corvane::Framework::Core::EventSystem
