// The compliance service's consent queries, which the ad, analytics and social services ask often.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "framework/consent/ComplianceService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"

namespace {

namespace Svc = Corvane::Framework::Services;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Svc::Compliance::ComplianceService;

class SilentAnalytics final : public AbstractService, public Svc::Analytics::IAnalyticsService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddImplementationEventDelegate(const ImplementationEventDelegate&) override {}
    void RemoveImplementationEventDelegate(const ImplementationEventDelegate&) override {}
    void AddOnSessionEnding(const SessionListener&) override {}
    void RemoveOnSessionEnding(const SessionListener&) override {}
    void AddOnSessionEnded(const SessionListener&) override {}
    void RemoveOnSessionEnded(const SessionListener&) override {}
    void AddOnSessionCreated(const SessionListener&) override {}
    void RemoveOnSessionCreated(const SessionListener&) override {}
    Corvane::Framework::Core::Infra::Environment Environment() override {
        return Corvane::Framework::Core::Infra::Environment::Production;
    }
    bool IsReady() override { return true; }
    ::Base::Value CreateServerRevenueEvent(const std::string&, int,
                                           const Svc::Analytics::AnalyticsTextMap*) override {
        return {};
    }
    void TrackRevenue(int, const Svc::Analytics::AnalyticsTextMap*) override {}
    void TrackEvent(const std::string&, const Svc::Analytics::AnalyticsTextMap*) override {}
    void PublishEvent(const Svc::Analytics::AnalyticsImplementationEvent&) override {}
    void DestroyAnalyticsData() override {}
    std::shared_ptr<Svc::Analytics::IAnalyticsAdapter> GetImplementationById(const std::string&) override {
        return nullptr;
    }
};

class SilentInstruments final : public AbstractService, public Svc::Instruments::IInstrumentsService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void GetPublicIp(PublicIpCallback, ErrorCallback error) override { error(); }
    void GetPublicIpAndLocation(PublicIpAndLocationCallback, ErrorCallback error) override { error(); }
    void GetServerTimestamp(ServerTimestampCallback, ErrorCallback error) override { error(); }
};

class SilentCoreCompliance final : public AbstractService,
                                   public Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void RemoveOnServiceInitialized(const ServiceInitializedHandler&) override {}
    void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler&) override {}
    std::shared_ptr<
        Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() override {
        return nullptr;
    }
    bool Initialized() override { return true; }
    bool IsAnalyticsMMPSDKLoadAuthorized() override { return true; }
    bool IsIDFAAccessAuthorized() override { return false; }
    bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() override { return false; }
    bool IsAppleAppTrackingSupportedOnCurrentDevice() override { return false; }
    void ShowAppleAppTrackingTransparencyPopup(OnboardingViewController) override {}
    void RequestUserConsentForAppleAppTrackingTransparency(OnboardingViewController) override {}
    void OpenAppleAppTrackingTransparencyPreferencesInSettings() override {}
    bool IsAppleAppTrackingTransparencyConsentAuthorized() override { return false; }
    bool IsAppleAppTrackingTransparencyConsentDeniedOrRestricted() override { return false; }
    Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus
    AppleAppTrackingTransparencyUserConsentStatus() override {
        return Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus::NotDetermined;
    }
};

// A booted service of a returning player in the EEA who granted consent, without a canvas and
// offline (the boot makes no request).
struct Booted {
    Booted() {
        Engine::Application::internetReachability(Engine::NetworkReachability::NotReachable);
        auto persistence = std::make_shared<Svc::Persistence::PersistencyService>(
            std::vector<std::shared_ptr<Svc::Persistence::Adapters::IDataStoreAdapter>>{});
        persistence->SetBool(ComplianceService::Keys::TermsOfServicesStatus, true, false);
        persistence->SetString(ComplianceService::Keys::OriginalLocale, "en_US", false);
        persistence->SetInt(ComplianceService::Keys::ConsentStatus, 1, false);
        persistence->SetInt(ComplianceService::Keys::CcpaStatus, 1, false);
        service = std::make_shared<ComplianceService>();
        Corvane::Framework::Core::Services::Base::ServiceBatch batch;
        batch.Add<Svc::Persistence::IPersistencyService>(persistence)
            .Add<Svc::User::IUserService>(std::make_shared<Svc::User::UserService>())
            .Add<Svc::Analytics::IAnalyticsService>(std::make_shared<SilentAnalytics>())
            .Add<Svc::Instruments::IInstrumentsService>(std::make_shared<SilentInstruments>())
            .Add<Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(
                std::make_shared<SilentCoreCompliance>())
            .Add<Svc::Compliance::IComplianceService>(service);
        ok = Corvane::Framework::Core::Services::Base::ServiceLocator::Instance().LoadServices(batch);
    }
    Bench::QuietSingletons quiet;
    Engine::Player player;
    std::shared_ptr<ComplianceService> service;
    bool ok = false;
};

template <class F>
double CallsPerSecond(F&& fn) {
    std::vector<double> samples;
    for (int round = 0; round < 21; ++round) {
        constexpr int kCalls = 200000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            fn();
        }
        samples.push_back(kCalls /
                          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return Bench::MedianOf(std::move(samples));
}

void BM_ComplianceCurrentStatus(benchmark::State& state) {
    Booted booted;
    if (!booted.ok) {
        state.SkipWithError("the services did not load");
        return;
    }
    ComplianceService& service = *booted.service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.GetCurrentComplianceConsentStatus());
    }
    const double rate =
        CallsPerSecond([&] { benchmark::DoNotOptimize(service.GetCurrentComplianceConsentStatus()); });
    state.counters["calls/s"] = rate;
    Bench::Report({"compliance: GetCurrentComplianceConsentStatus", rate, "calls/s",
                   Bench::Target::AtLeast(5e6), "", NAN, Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceCurrentStatus);

void BM_ComplianceGdprApplies(benchmark::State& state) {
    Booted booted;
    if (!booted.ok) {
        state.SkipWithError("the services did not load");
        return;
    }
    ComplianceService& service = *booted.service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.IsGDPRApplies());
    }
    const double rate = CallsPerSecond([&] { benchmark::DoNotOptimize(service.IsGDPRApplies()); });
    state.counters["calls/s"] = rate;
    Bench::Report({"compliance: IsGDPRApplies", rate, "calls/s", Bench::Target::AtLeast(5e6), "", NAN,
                   Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceGdprApplies);

}  // namespace
