/*
 * Builds the "attr_skan" reports and hands them to the analytics service, working from one state
 * shared by the whole process. A report method asks Target for the service, turns its numbers into
 * text and passes its entries to Track, which refreshes the payload kept for that kind of report
 * and calls TrackEvent. Init has to come first: until then Target gives null and the methods
 * return before any number is formatted.
 */
#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"

#include <cstddef>
#include <initializer_list>
#include <utility>

#include "base/Reset.h"
#include "base/ScopeGuard.h"
#include "base/Text.h"

namespace Corvane::Framework::Services::Attribution {

using Analytics::AnalyticsTextMap;
using Analytics::IAnalyticsService;

namespace {

using Entries = std::initializer_list<std::pair<const char*, std::string>>;

// The payload of one kind of report, kept from one report to the next: its keys stay and only its
// values are replaced, so that a report allocates nothing once its kind has been sent. A report
// made while the same kind is being tracked (from inside TrackEvent) gets a payload of its own.
struct CachedPayload {
    AnalyticsTextMap map;
    // True only while TrackEvent works on the map. A nested report of the same kind must not touch
    // the map then, because the outer call has handed out its address.
    bool inUse = false;
};

struct HelperState {
    bool initialized = false;
    // Weak, so that this process-wide state does not keep the service alive after its owners have
    // let go of it.
    std::weak_ptr<IAnalyticsService> analyticsService;
    CachedPayload init;
    CachedPayload attempt;
    CachedPayload success;
    CachedPayload fail;
    CachedPayload registerApp;
};

HelperState& State() {
    static HelperState state;
    // The static initialiser runs once, at the first use of State, so the reset is registered a
    // single time. The reset assigns a fresh state in place: reports stop until the next Init, and
    // each payload is built anew at its next use.
    static const bool registered =
        ::Base::RegisterReset("Corvane.Framework.Services.Attribution.QNDLAttributionServiceAnalyticsHelper",
                              [] { state = HelperState{}; });
    (void)registered;
    return state;
}

// The service the reports go to, or null while they do not go out.
std::shared_ptr<IAnalyticsService> Target() {
    const HelperState& state = State();
    // The caller keeps the returned pointer for the whole report, so the service cannot be
    // destroyed while its TrackEvent runs.
    return state.initialized ? state.analyticsService.lock() : nullptr;
}

std::string Number(std::int64_t value) {
    std::string text;
    ::Base::AppendInt(text, value);
    return text;
}

// "method", the status when there is one, then the entries in their order.
void Build(AnalyticsTextMap& payload, const char* method, const char* status, Entries entries) {
    payload.clear();
    payload.reserve(2 + entries.size());
    payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyMethod, std::string(method));
    // A null status adds no entry at all, so the report's own entries then start at index 1
    // instead of 2. Track relies on the same positions.
    if (status) {
        payload.insert_or_assign(QNDLAttributionServiceAnalyticsHelper::KeyStatus, std::string(status));
    }
    for (const auto& [key, value] : entries) {
        payload.insert_or_assign(key, value);
    }
}

void Track(IAnalyticsService& analytics, CachedPayload& cached, const char* method, const char* status,
           Entries entries) {
    if (cached.inUse) {
        AnalyticsTextMap own;
        Build(own, method, status, entries);
        analytics.TrackEvent(QNDLAttributionServiceAnalyticsHelper::EventName, &own);
        return;
    }
    // An init report has no status and four entries, so 1 + 4 = 5. At the first report the map's
    // size is 0 and Build fills it; from then on the size is 5 and only the values at indexes 1 to
    // 4 are replaced. Only sizes are compared, not keys, so a cached payload must be used with one
    // method, one status and one fixed order of keys.
    const std::size_t fixed = status ? 2 : 1;
    if (cached.map.size() != fixed + entries.size()) {
        Build(cached.map, method, status, entries);
    } else {
        auto slot = cached.map.begin() + static_cast<std::ptrdiff_t>(fixed);
        for (const auto& entry : entries) {
            (slot++)->second = entry.second;
        }
    }
    // Set before the call, so that a report made from inside TrackEvent sees it, and cleared by
    // the guard when Track is left.
    cached.inUse = true;
    ::Base::ScopeGuard release([&cached] { cached.inUse = false; });
    analytics.TrackEvent(QNDLAttributionServiceAnalyticsHelper::EventName, &cached.map);
}

}  // namespace

void QNDLAttributionServiceAnalyticsHelper::Init(
    const std::shared_ptr<Analytics::IAnalyticsService>& analyticsService) {
    HelperState& state = State();
    // A null service is accepted and leaves the reports off. A second Init replaces the service
    // and keeps the payloads already built.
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
    // The texts are temporaries that live until Track returns, which is long enough because Track
    // copies them into the payload.
    Track(*analytics, State().init, MethodInit, nullptr,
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
    // Attempt, success and fail share one method name but need separate payloads, since a reused
    // payload keeps the status it was built with.
    Track(*analytics, State().attempt, MethodUpdateConversionValue, StatusAttempt,
          {{KeyCurrentConversionValue, Number(currentConversionValue)},
           {KeyNewConversionValue, Number(newConversionValue)}});
}

void QNDLAttributionServiceAnalyticsHelper::TrackUpdateConversionValueSuccessEvent(
    std::int64_t conversionValue, std::int64_t attributionWindowLeft, std::int64_t estimatedAttributionTime) {
    const std::shared_ptr<IAnalyticsService> analytics = Target();
    if (!analytics) {
        return;
    }
    Track(*analytics, State().success, MethodUpdateConversionValue, StatusSuccess,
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
    Track(*analytics, State().fail, MethodUpdateConversionValue, StatusFail,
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
    // With no entries the expected size is 1 + 0 = 1, so after the first report the payload goes
    // out again unchanged.
    Track(*analytics, State().registerApp, MethodRegister, nullptr, {});
}

}  // namespace Corvane::Framework::Services::Attribution
