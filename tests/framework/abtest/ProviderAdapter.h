#pragma once

// An analytics back end that keeps the payload providers it is given and drops its events, for
// the A/B test service's tests and benchmarks (no test framework needed).

#include <string>

#include "base/OrderedMap.h"
#include "framework/analytics/IAnalyticsAdapter.h"

namespace ABTestTests {

class ProviderAdapter : public Corvane::Framework::Services::Analytics::IAnalyticsAdapter {
public:
    using AnalyticsService = Corvane::Framework::Services::Analytics::IAnalyticsService;
    using TextMap = Corvane::Framework::Services::Analytics::AnalyticsTextMap;

    ::Base::OrderedMap<std::string, ConfigProvider> providers;

    void AddOnSessionEnding(const SessionListener&) override {}
    void RemoveOnSessionEnding(const SessionListener&) override {}
    void AddOnSessionEnded(const SessionListener&) override {}
    void RemoveOnSessionEnded(const SessionListener&) override {}
    void AddOnSessionCreated(const SessionListener&) override {}
    void RemoveOnSessionCreated(const SessionListener&) override {}
    void SetService(AnalyticsService* service) override { service_ = service; }
    AnalyticsService* GetService() override { return service_; }
    ::Base::Value CreateServerRevenueEvent(int, const TextMap*) override { return {}; }
    void TrackRevenue(int, const TextMap*) override {}
    void TrackEvent(const std::string&, const TextMap*) override {}
    void AddConfigFromContext(const std::string& key, ConfigProvider provider) override {
        providers.insert_or_assign(key, std::move(provider));
    }
    void RemoveConfigFromContext(const std::string& key) override { providers.erase(key); }
    void Start() override {}
    void Awake() override {}
    void Destroy() override {}
    bool IsReady() override { return true; }
    std::string GetImplementationId() override { return "providers"; }
    void DestroyAnalyticsData() override {}
    void Enable(bool) override {}

private:
    AnalyticsService* service_ = nullptr;
};

}  // namespace ABTestTests
