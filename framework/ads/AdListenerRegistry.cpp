/*
 * Stores the listeners of ad events and calls them, with one slot per event in each of two arrays.
 * Add and Remove build a changed copy of a persistent list and swap it in, so Fire can walk the
 * list it holds while a listener adds or removes others. One-shot queues are changed in place
 * instead.
 */
#include "framework/ads/AdListenerRegistry.h"

#include <algorithm>

namespace Corvane::Framework::Services::Advertising {

AdListenerRegistry::AdListenerRegistry(bool skipEqualListeners, Logging::Logger* firingLog)
    : skipEqualListeners_(skipEqualListeners), firingLog_(firingLog) {
    Reset();
}

void AdListenerRegistry::Reset() {
    // One empty list can serve all events because lists are never written to. It also keeps each
    // slot from being null, which the other methods rely on.
    static const std::shared_ptr<const List> kEmpty = std::make_shared<const List>();
    for (std::size_t i = 0; i < _listeners.size(); ++i) {
        _listeners[i] = kEmpty;
        _oneTimeListeners[i].clear();
    }
}

void AdListenerRegistry::Add(AdEvent eventType, const AdEventListener& callback, bool singleFire) {
    if (!callback || !Known(eventType)) {
        return;
    }
    const std::size_t i = Index(eventType);
    if (singleFire) {
        std::deque<AdEventListener>& queue = _oneTimeListeners[i];
        // Only the queue is searched here, and only the persistent list below, so one callback may
        // stand in both and be called from each.
        if (skipEqualListeners_ && std::find(queue.begin(), queue.end(), callback) != queue.end()) {
            return;
        }
        queue.push_back(callback);
        return;
    }
    const List& current = *_listeners[i];
    if (skipEqualListeners_ && std::find(current.begin(), current.end(), callback) != current.end()) {
        return;
    }
    auto next = std::make_shared<List>(current);
    next->push_back(callback);
    _listeners[i] = std::move(next);
}

void AdListenerRegistry::Remove(AdEvent eventType, const AdEventListener& callback) {
    if (!Known(eventType)) {
        return;
    }
    const std::size_t i = Index(eventType);
    const List& current = *_listeners[i];
    auto found = std::find(current.begin(), current.end(), callback);
    if (found == current.end()) {
        return;
    }
    auto next = std::make_shared<List>();
    next->reserve(current.size() - 1);
    // Copies what lies before and after the match: removing A from A, B, A leaves B, A.
    next->insert(next->end(), current.begin(), found);
    next->insert(next->end(), std::next(found), current.end());
    _listeners[i] = std::move(next);
}

void AdListenerRegistry::Fire(AdEvent eventType, const std::shared_ptr<const AdEventData>& data) {
    if (firingLog_) {
        firingLog_->Debug("Firing {0} event!", eventType);
    }
    if (!Known(eventType)) {
        return;
    }
    const std::size_t i = Index(eventType);
    // Reset clears the queue in place, so the reference stays good across the calls.
    std::deque<AdEventListener>& queue = _oneTimeListeners[i];
    while (!queue.empty()) {
        AdEventListener next = std::move(queue.front());
        queue.pop_front();
        next(eventType, data);
    }
    // Taken after the queue has run dry, so a persistent listener added by a one-shot one is still
    // called, as is one removed during the loop below.
    const std::shared_ptr<const List> snapshot = _listeners[i];
    for (const AdEventListener& listener : *snapshot) {
        listener(eventType, data);
    }
}

std::size_t AdListenerRegistry::PersistentCount(AdEvent eventType) const {
    return Known(eventType) ? _listeners[Index(eventType)]->size() : 0;
}

std::size_t AdListenerRegistry::OneShotCount(AdEvent eventType) const {
    return Known(eventType) ? _oneTimeListeners[Index(eventType)].size() : 0;
}

}  // namespace Corvane::Framework::Services::Advertising
