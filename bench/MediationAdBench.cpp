// The mediation ad service over the simulated ad SDK (manual mode, so the SDK answers exactly when
// the case says), its Debug lines filtered out by the level and analytics going to a service that
// drops them:
// - one paced interstitial cycle as the game's pacing runs it: the show asked for (with a reload
//   after dismissal), the SDK's shown notification (impression, event), its dismissal (the reload
//   request) and the reload's answer, with three persistent listeners on the events;
// - Start with the production ads context: the ad unit ids, the context check, the eleven network
//   configurations, the SDK's configuration, initialisation and plug-ins.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "framework/ads/AdsContext.h"
#include "framework/ads/AdsSettings.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/mediation/MediationAdService.h"
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/ads/FakeComplianceService.h"
#include "tests/framework/ads/ProductionContext.h"
#include "tests/support/SilentAnalyticsService.h"

namespace {

namespace Ads = Corvane::Framework::Services::Advertising;
namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;
namespace Compliance = Corvane::Framework::Services::Compliance;
namespace Analytics = Corvane::Framework::Services::Analytics;
using Ads::AdDeviceType;
using Ads::AdType;
using Ads::AdUnitInfo;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
const std::string kInterstitial = "a0000000000000000000000000000002";

std::vector<AdUnitInfo> GameTable() {
    return {
        {AdDeviceType::Mobile, "BANNER", "a0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Mobile, "INTERSTITIAL", kInterstitial, AdType::Interstitial},
        {AdDeviceType::Mobile, "REWARDED_VID", "a0000000000000000000000000000003", AdType::RewardedVideo},
        {AdDeviceType::Tablet, "BANNER", "b0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Tablet, "INTERSTITIAL", "b0000000000000000000000000000002", AdType::Interstitial},
        {AdDeviceType::Tablet, "REWARDED_VID", "b0000000000000000000000000000003", AdType::RewardedVideo},
    };
}

// Counts the events it is asked to track and drops them.
class DroppingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    void TrackEvent(const std::string&, const Analytics::AnalyticsTextMap* data) override {
        tracked += data != nullptr;
    }
    std::int64_t tracked = 0;
};

// What the service stands on: the compliance and persistence services in the locator (the Facebook
// network's CCPA listener boots over them), the production ads context.
struct Ground {
    Ground() {
        Ads::AdsSettings::Screen(Ads::ScreenMetrics{1080, 1920, 420.0f});  // a phone
        ServiceBatch batch;
        batch.Add<Compliance::IComplianceService>(compliance)
            .Add<Corvane::Framework::Services::Persistence::IPersistencyService>(
                std::make_shared<Corvane::Framework::Services::Persistence::PersistencyService>(
                    std::vector<std::shared_ptr<
                        Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter>>{}));
        loaded = ServiceLocator::Instance().LoadServices(batch);
        AdsTest::FillProductionContext(Corvane::Framework::Core::Context::Context::GetInstance());
    }

    // A service over its own manual SDK, its dependencies filled as the locator fills them (the
    // core compliance service, which it never calls, left empty), awake.
    std::shared_ptr<Ads::MediationAdService> Awoken(
        const std::shared_ptr<Mediation::SimulatedMediationSdk>& sdk) {
        auto service = std::make_shared<Ads::MediationAdService>(
            GameTable(), "BANNER", true, std::vector<std::string>{"INTERSTITIAL"}, std::nullopt, false,
            std::nullopt, false, sdk);
        const std::shared_ptr<void> dependencies[] = {
            std::static_pointer_cast<Analytics::IAnalyticsService>(analytics),
            std::static_pointer_cast<Compliance::IComplianceService>(compliance), nullptr, nullptr};
        for (std::size_t i = 0; i < service->Dependencies().size() && i < 4; ++i) {
            service->Dependencies()[i]->Inject(dependencies[i]);
        }
        service->Awake();
        return service;
    }

    // a compliance service with consent given and no CCPA answer
    std::shared_ptr<AdsTest::FakeComplianceService> compliance = [] {
        auto service = std::make_shared<AdsTest::FakeComplianceService>();
        service->gdpr = Compliance::ConsentStatus::Accept;
        return service;
    }();
    std::shared_ptr<DroppingAnalytics> analytics = std::make_shared<DroppingAnalytics>();
    bool loaded = false;
};

std::shared_ptr<Mediation::SimulatedMediationSdk> ManualSdk() {
    Mediation::SimulatedMediationSdk::Options options;
    options.manual = true;
    return std::make_shared<Mediation::SimulatedMediationSdk>(options);
}

void BM_MediationPacedInterstitialCycle(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Ground ground;
    auto sdk = ManualSdk();
    auto service = ground.Awoken(sdk);
    service->Start();
    (void)sdk->CompleteInitialization();
    sdk->Deliver();
    (void)sdk->CompleteLoad(kInterstitial);
    sdk->Deliver();
    std::int64_t heard = 0;
    for (Ads::AdEvent event : {Ads::AdEvent::InterstitialShown, Ads::AdEvent::InterstitialDismissed,
                               Ads::AdEvent::InterstitialLoaded}) {
        service->AddListener(
            event,
            Ads::AdEventListener(
                [&heard](Ads::AdEvent, const std::shared_ptr<const Ads::AdEventData>&) { ++heard; }),
            false);
    }
    bool ok = true;
    const auto cycle = [&] {
        if (!service->CanShowInterstitial("INTERSTITIAL")) {
            ok = false;
            return;
        }
        service->ShowInterstitial("INTERSTITIAL", true);
        sdk->Deliver();
        ok &= sdk->FinishShow(kInterstitial);
        sdk->Deliver();
        ok &= sdk->CompleteLoad(kInterstitial);
        sdk->Deliver();
    };
    cycle();
    if (!ok || heard != 3 || ground.analytics->tracked != 1) {
        state.SkipWithError("the cycle did not show, dismiss and reload");
        return;
    }
    for (auto _ : state) {
        cycle();
        sdk->ClearCalls();
    }
    std::vector<double> samples;
    for (int round = 0; round < 21; ++round) {
        constexpr int kCycles = 2000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCycles; ++i) {
            cycle();
        }
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          kCycles);
        sdk->ClearCalls();
    }
    const double seconds = Bench::MedianOf(std::move(samples));
    if (!ok) {
        state.SkipWithError("a cycle went wrong");
        return;
    }
    state.counters["us/cycle"] = seconds * 1e6;
    Bench::Report({"mediation: paced interstitial shown, dismissed, reloaded", seconds * 1e6, "us",
                   Bench::Target::AtMost(20.0), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_MediationPacedInterstitialCycle)->Unit(benchmark::kMicrosecond);

void BM_MediationStart(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Ground ground;
    if (!ground.loaded) {
        state.SkipWithError("the services did not load");
        return;
    }
    // The first start loads the Facebook network's CCPA listener once for the process.
    {
        auto sdk = ManualSdk();
        auto service = ground.Awoken(sdk);
        service->Start();
        if (sdk->CountCalls("InitializeSdk") != 1 || sdk->Configuration()->mediatedNetworks.size() != 11) {
            state.SkipWithError("the SDK was not initialised with the eleven networks");
            return;
        }
    }
    std::vector<double> samples;
    for (auto _ : state) {
        state.PauseTiming();
        auto sdk = ManualSdk();
        auto service = ground.Awoken(sdk);
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        service->Start();
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        state.PauseTiming();
        service.reset();
        sdk.reset();
        state.ResumeTiming();
    }
    const double seconds = Bench::MedianOf(std::move(samples));
    state.counters["us"] = seconds * 1e6;
    Bench::Report({"mediation: Start with the production ads context", seconds * 1e6, "us",
                   Bench::Target::AtMost(1000.0), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_MediationStart)->Unit(benchmark::kMicrosecond);

}  // namespace
