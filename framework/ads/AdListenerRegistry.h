#pragma once

#include <array>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

#include "framework/ads/AdEvent.h"
#include "framework/ads/AdEventListener.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Services::Advertising {

// The listeners of an ad service, per event: persistent ones in the order of registration, and
// one-shot ones in a queue that dispatch empties. A dispatch calls the one-shot listeners first,
// taking each off the queue before its call and reading the queue again after it (so a one-shot
// listener added for the same event during the dispatch runs in it too), then the persistent
// listeners as they were when the dispatch reached them. An exception from a listener ends the
// dispatch and reaches the caller. Main thread only.
class AdListenerRegistry {
public:
    // skipEqualListeners: adding a listener that the event's list or queue already holds adds
    // nothing (else it is added again). firingLog, when given, writes "Firing {0} event!" at
    // Debug before every dispatch.
    explicit AdListenerRegistry(bool skipEqualListeners, Logging::Logger* firingLog = nullptr);

    // Drops every listener of every event.
    void Reset();
    // An empty callback, or an event outside the enumeration, is not added.
    void Add(AdEvent eventType, const AdEventListener& callback, bool singleFire);
    // Takes the first equal callback out of the event's persistent listeners; one-shot listeners
    // leave only by their dispatch or by Reset.
    void Remove(AdEvent eventType, const AdEventListener& callback);
    void Fire(AdEvent eventType, const std::shared_ptr<const AdEventData>& data);

    std::size_t PersistentCount(AdEvent eventType) const;
    std::size_t OneShotCount(AdEvent eventType) const;

private:
    using List = std::vector<AdEventListener>;

    static bool Known(AdEvent eventType) {
        return static_cast<std::int32_t>(eventType) >= 0 &&
               static_cast<std::int32_t>(eventType) < AdEventCount;
    }
    static std::size_t Index(AdEvent eventType) { return static_cast<std::size_t>(eventType); }

    bool skipEqualListeners_;
    Logging::Logger* firingLog_;
    // Each list is replaced, never changed in place, so that a dispatch can hold on to the one it
    // is calling.
    std::array<std::shared_ptr<const List>, AdEventCount> _listeners;
    std::array<std::deque<AdEventListener>, AdEventCount> _oneTimeListeners;
};

}  // namespace Corvane::Framework::Services::Advertising
