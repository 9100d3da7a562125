#pragma once

#include <string>

#include "base/Value.h"
#include "framework/analytics/AbstractAnalyticsAdapter.h"

namespace TestSupport {

// An analytics back end that does nothing on top of the adapters' base (which keeps the service,
// the ready flag and empty Awake, Start and Destroy): every session listener and payload provider
// is dropped, every revenue and event call ignored, Enable and DestroyAnalyticsData do nothing.
// Tests and benchmarks derive from it, name it (GetImplementationId) and override only what they
// watch.
class SilentAnalyticsAdapter : public Corvane::Framework::Services::Analytics::AbstractAnalyticsAdapter {
public:
    using AnalyticsTextMap = Corvane::Framework::Services::Analytics::AnalyticsTextMap;

    void AddOnSessionEnding(const SessionListener&) override {}
    void RemoveOnSessionEnding(const SessionListener&) override {}
    void AddOnSessionEnded(const SessionListener&) override {}
    void RemoveOnSessionEnded(const SessionListener&) override {}
    void AddOnSessionCreated(const SessionListener&) override {}
    void RemoveOnSessionCreated(const SessionListener&) override {}
    ::Base::Value CreateServerRevenueEvent(int, const AnalyticsTextMap*) override { return {}; }
    void TrackRevenue(int, const AnalyticsTextMap*) override {}
    void TrackEvent(const std::string&, const AnalyticsTextMap*) override {}
    void AddConfigFromContext(const std::string&, ConfigProvider) override {}
    void RemoveConfigFromContext(const std::string&) override {}
    void DestroyAnalyticsData() override {}
    void Enable(bool) override {}
};

}  // namespace TestSupport
