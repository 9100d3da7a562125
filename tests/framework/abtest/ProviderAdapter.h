#pragma once

// An analytics back end that keeps the payload providers it is given and drops its events, for
// the A/B test service's tests and benchmarks (no test framework needed).

#include <string>

#include "base/OrderedMap.h"
#include "tests/support/SilentAnalyticsAdapter.h"

namespace ABTestTests {

class ProviderAdapter : public TestSupport::SilentAnalyticsAdapter {
public:
    ::Base::OrderedMap<std::string, ConfigProvider> providers;

    void AddConfigFromContext(const std::string& key, ConfigProvider provider) override {
        providers.insert_or_assign(key, std::move(provider));
    }
    void RemoveConfigFromContext(const std::string& key) override { providers.erase(key); }
    bool IsReady() override { return true; }
    std::string GetImplementationId() override { return "providers"; }
};

}  // namespace ABTestTests
