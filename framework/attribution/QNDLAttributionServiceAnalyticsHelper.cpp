#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"

#include <initializer_list>
#include <utility>

#include "base/Reset.h"
#include "base/Text.h"
#include "framework/core/EventSystem/EventDispatcher.h"

namespace Corvane::Framework::Services::Attribution {

using Core::EventSystem::EventDispatcher;
using Core::EventSystem::EventPayload;

namespace {

constexpr const char* kAnalyticsEventTrack = "analytics_event_track";
constexpr const char* kEventName = "event_name";

struct HelperState {
    bool initialized = false;
    std::weak_ptr<Analytics::IAnalyticsService> analyticsService;
};

HelperState& State() {
    static HelperState state;
    static const bool registered =
        ::Base::RegisterReset("Corvane.Framework.Services.Attribution.QNDLAttributionServiceAnalyticsHelper",
                              [] { state = HelperState{}; });
    (void)registered;
    return state;
}

std::string Number(std::int64_t value) {
    std::string text;
    ::Base::AppendInt(text, value);
    return text;
}

using Entry = std::pair<const char*, std::string>;

// "event_name", "method", the status when there is one, then the entries in their order. The
// callers check IsActive first, so that nothing is built for a report that does not go out.
void Dispatch(const char* method, const char* status, std::initializer_list<Entry> entries) {
    EventPayload payload;
    payload.reserve(3 + entries.size());
    payload.insert_or_assign(kEventName, std::string(QNDLAttributionServiceAnalyticsHelper::EventName));
    payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyMethod, std::string(method));
    if (status) {
        payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyStatus, std::string(status));
    }
    for (const Entry& entry : entries) {
        payload.insert_or_assign(entry.first, entry.second);
    }
    EventDispatcher::DispatchEvent(kAnalyticsEventTrack, payload);
}

}  // namespace

void QNDLAttributionServiceAnalyticsHelper::Init(
    const std::shared_ptr<Analytics::IAnalyticsService>& analyticsService) {
    HelperState& state = State();
    state.analyticsService = analyticsService;
    state.initialized = true;
}

bool QNDLAttributionServiceAnalyticsHelper::IsActive() {
    const HelperState& state = State();
    return state.initialized && !state.analyticsService.expired();
}

void QNDLAttributionServiceAnalyticsHelper::TrackInitEvent(std::int64_t conversionValue,
                                                           std::int64_t attributionWindowLeft,
                                                           std::int64_t attributionWindowStarted,
                                                           std::int64_t estimatedAttributionTime) {
    if (!IsActive()) {
        return;
    }
    Dispatch(MethodInit, nullptr,
             {{KeyConversionValue, Number(conversionValue)},
              {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
              {KeyAttributionWindowStarted, Number(attributionWindowStarted)},
              {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueAttemptEvent(
    std::int64_t currentConversionValue, std::int64_t newConversionValue) {
    if (!IsActive()) {
        return;
    }
    Dispatch(MethodUpdateConversionValue, StatusAttempt,
             {{KeyCurrentConversionValue, Number(currentConversionValue)},
              {KeyNewConversionValue, Number(newConversionValue)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueSuccessEvent(
    std::int64_t conversionValue, std::int64_t attributionWindowLeft, std::int64_t estimatedAttributionTime) {
    if (!IsActive()) {
        return;
    }
    Dispatch(MethodUpdateConversionValue, StatusSuccess,
             {{KeyConversionValue, Number(conversionValue)},
              {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
              {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueFailEvent(
    const std::string& reason, std::int64_t conversionValue, std::int64_t attributionWindowLeft,
    std::int64_t estimatedAttributionTime) {
    if (!IsActive()) {
        return;
    }
    Dispatch(MethodUpdateConversionValue, StatusFail,
             {{KeyReason, reason},
              {KeyConversionValue, Number(conversionValue)},
              {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
              {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackRegisterAppForAttributionEvent() {
    if (!IsActive()) {
        return;
    }
    Dispatch(MethodRegister, nullptr, {});
}

}  // namespace Corvane::Framework::Services::Attribution
