#pragma once

#include <memory>
#include <string>

#include "base/Value.h"
#include "framework/core/Infra/Environment.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "tests/support/SilentSessionListeners.h"

namespace TestSupport {

// An analytics service that does nothing: every listener is dropped, every event and revenue call
// ignored, and every question gets the neutral answer (ready, production, no record, no back end).
// Tests and benchmarks derive from it and override only what they watch. ServiceBase is the
// service base of the fake (AbstractService, or a test's own class derived from it); its
// constructors are inherited.
template <class ServiceBase = Corvane::Framework::Core::Services::Base::AbstractService>
class BasicSilentAnalyticsService
    : public ServiceBase,
      public SilentSessionListeners<Corvane::Framework::Services::Analytics::IAnalyticsService> {
public:
    using AnalyticsTextMap = Corvane::Framework::Services::Analytics::AnalyticsTextMap;
    using AnalyticsImplementationEvent =
        Corvane::Framework::Services::Analytics::AnalyticsImplementationEvent;
    using IAnalyticsAdapter = Corvane::Framework::Services::Analytics::IAnalyticsAdapter;

    using ServiceBase::ServiceBase;

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}

    void AddImplementationEventDelegate(const ImplementationEventDelegate&) override {}
    void RemoveImplementationEventDelegate(const ImplementationEventDelegate&) override {}

    Corvane::Framework::Core::Infra::Environment Environment() override {
        return Corvane::Framework::Core::Infra::Environment::Production;
    }
    bool IsReady() override { return true; }
    ::Base::Value CreateServerRevenueEvent(const std::string&, int, const AnalyticsTextMap*) override {
        return {};
    }
    void TrackRevenue(int, const AnalyticsTextMap*) override {}
    void TrackEvent(const std::string&, const AnalyticsTextMap*) override {}
    void PublishEvent(const AnalyticsImplementationEvent&) override {}
    void DestroyAnalyticsData() override {}
    std::shared_ptr<IAnalyticsAdapter> GetImplementationById(const std::string&) override { return nullptr; }
};

using SilentAnalyticsService = BasicSilentAnalyticsService<>;

}  // namespace TestSupport
