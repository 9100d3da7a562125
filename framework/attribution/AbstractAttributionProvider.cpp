/*
 * Keeps the state that attribution providers share: the signal handlers and the map from event key
 * to value. A derived provider registers its keys here and looks them up in the same map when an
 * event is sent.
 */
#include "framework/attribution/AbstractAttributionProvider.h"

#include <algorithm>
#include <utility>

namespace Corvane::Framework::Services::Attribution {

AbstractAttributionProvider::AbstractAttributionProvider(
    IQNDLAttributionService* attributionService,
    std::shared_ptr<Persistence::IPersistencyService> persistencyService,
    std::shared_ptr<Analytics::IAnalyticsService> analyticsService)
    : attributionService_(attributionService),
      persistencyService_(std::move(persistencyService)),
      analyticsService_(std::move(analyticsService)) {}

// The logger is created on the first call and kept by reference, so later calls cost no lookup.
Logging::Logger& AbstractAttributionProvider::Log() {
    static Logging::Logger& logger = Logging::Logger::Factory::Create<AbstractAttributionProvider>();
    return logger;
}

void AbstractAttributionProvider::AddOnAttributionProviderSignalSent(const SignalSentHandler& handler) {
    if (handler) {
        signalSent_.push_back(handler);
    }
}

void AbstractAttributionProvider::RemoveOnAttributionProviderSignalSent(const SignalSentHandler& handler) {
    // Searches from the back, then turns the reverse iterator into the forward one that erase
    // needs. With handlers A, B, A, removing A finds index 2, and next(last).base() points at
    // index 2 as well, which leaves A, B.
    const auto last = std::find(signalSent_.rbegin(), signalSent_.rend(), handler);
    if (last != signalSent_.rend()) {
        signalSent_.erase(std::next(last).base());
    }
}

void AbstractAttributionProvider::RegisterAttributionProviderEvent(const std::string& eventKey,
                                                                   const ::Base::Value& eventValue) {
    // Since a key already present is left alone, the order of calls decides: register configured
    // values before defaults.
    if (eventValue.IsNull() || eventKey.empty() || eventMap_.contains(eventKey)) {
        return;
    }
    eventMap_.insert(eventKey, eventValue);
    Log().Debug("Attribution event registered [key:{0}, defaultEventValue:{1}]", eventKey, eventValue);
}

}  // namespace Corvane::Framework::Services::Attribution
