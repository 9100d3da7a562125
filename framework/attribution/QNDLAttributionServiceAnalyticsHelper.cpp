#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"

#include <initializer_list>
#include <utility>

#include "base/Reset.h"
#include "base/Text.h"

namespace Corvane::Framework::Services::Attribution {

using Analytics::AnalyticsTextMap;
using Analytics::IAnalyticsService;

namespace {

struct HelperState {
    bool initialized = false;
    std::weak_ptr<IAnalyticsService> analyticsService;
};

HelperState& State() {
    static HelperState state;
    static const bool registered =
        ::Base::RegisterReset("Corvane.Framework.Services.Attribution.QNDLAttributionServiceAnalyticsHelper",
                              [] { state = HelperState{}; });
    (void)registered;
    return state;
}

// The service the reports go to, or null while they do not go out.
std::shared_ptr<IAnalyticsService> Target() {
    const HelperState& state = State();
    return state.initialized ? state.analyticsService.lock() : nullptr;
}

std::string Number(std::int64_t value) {
    std::string text;
    ::Base::AppendInt(text, value);
    return text;
}

// "method", the status when there is one, then the entries in their order.
void Track(IAnalyticsService& analytics, const char* method, const char* status,
           std::initializer_list<std::pair<const char*, std::string>> entries) {
    AnalyticsTextMap payload;
    payload.reserve(2 + entries.size());
    payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyMethod, std::string(method));
    if (status) {
        payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyStatus, std::string(status));
    }
    for (const auto& [key, value] : entries) {
        payload.insert_or_assign(key, value);
    }
    analytics.TrackEvent(QNDLAttributionServiceAnalyticsHelper::EventName, &payload);
}

}  // namespace

void QNDLAttributionServiceAnalyticsHelper::Init(
    const std::shared_ptr<Analytics::IAnalyticsService>& analyticsService) {
    HelperState& state = State();
    state.analyticsService = analyticsService;
    state.initialized = true;
}

bool QNDLAttributionServiceAnalyticsHelper::IsActive() {
    return Target() != nullptr;
}

void QNDLAttributionServiceAnalyticsHelper::TrackInitEvent(std::int64_t conversionValue,
                                                           std::int64_t attributionWindowLeft,
                                                           std::int64_t attributionWindowStarted,
                                                           std::int64_t estimatedAttributionTime) {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, MethodInit, nullptr,
          {{KeyConversionValue, Number(conversionValue)},
           {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
           {KeyAttributionWindowStarted, Number(attributionWindowStarted)},
           {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueAttemptEvent(
    std::int64_t currentConversionValue, std::int64_t newConversionValue) {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, MethodUpdateConversionValue, StatusAttempt,
          {{KeyCurrentConversionValue, Number(currentConversionValue)},
           {KeyNewConversionValue, Number(newConversionValue)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueSuccessEvent(
    std::int64_t conversionValue, std::int64_t attributionWindowLeft, std::int64_t estimatedAttributionTime) {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, MethodUpdateConversionValue, StatusSuccess,
          {{KeyConversionValue, Number(conversionValue)},
           {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
           {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueFailEvent(
    const std::string& reason, std::int64_t conversionValue, std::int64_t attributionWindowLeft,
    std::int64_t estimatedAttributionTime) {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, MethodUpdateConversionValue, StatusFail,
          {{KeyReason, reason},
           {KeyConversionValue, Number(conversionValue)},
           {KeyAttributionWindowLeft, Number(attributionWindowLeft)},
           {KeyEstimatedAttributionTime, Number(estimatedAttributionTime)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackRegisterAppForAttributionEvent() {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, MethodRegister, nullptr, {});
}

}  // namespace Corvane::Framework::Services::Attribution
