#pragma once

#include <string>

#include "base/Value.h"
#include "framework/analytics/AbstractAnalyticsAdapter.h"
#include "tests/support/SilentSessionListeners.h"

namespace TestSupport {

// An analytics back end that does nothing on top of the adapters' base (which keeps the service,
// the ready flag and empty Awake, Start and Destroy): every session listener and payload provider
// is dropped, every revenue and event call ignored, Enable and DestroyAnalyticsData do nothing.
// Tests and benchmarks derive from it, name it (GetImplementationId) and override only what they
// watch.
class SilentAnalyticsAdapter
    : public SilentSessionListeners<Corvane::Framework::Services::Analytics::AbstractAnalyticsAdapter> {
public:
    using AnalyticsTextMap = Corvane::Framework::Services::Analytics::AnalyticsTextMap;

    ::Base::Value CreateServerRevenueEvent(int, const AnalyticsTextMap*) override { return {}; }
    void TrackRevenue(int, const AnalyticsTextMap*) override {}
    void TrackEvent(const std::string&, const AnalyticsTextMap*) override {}
    void AddConfigFromContext(const std::string&, ConfigProvider) override {}
    void RemoveConfigFromContext(const std::string&) override {}
    void DestroyAnalyticsData() override {}
    void Enable(bool) override {}
};

}  // namespace TestSupport
