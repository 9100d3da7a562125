/*
 * Measures how fast the core compliance service answers consent queries and identifier reads, and
 * what booting it costs. The two query cases set up one ready service, run the library's timed
 * loop, then time each query separately and put its calls per second in the summary. The boot case
 * starts the application 30 times from a clean state and reports the median CPU time and the
 * largest number of frames until the service is ready. Services and context data live in
 * process-wide state, so each setup resets the singletons first, then fills the context, and only
 * then loads the services.
 */
#include <benchmark/benchmark.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/app/ZVApp.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/IQNDLPersonalDataAccessService.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/PersistencyService.h"

namespace {

using Corvane::Framework::Core::App::ZVApp;
using Corvane::Framework::Core::App::ZVAppConfig;
using Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService;
using Corvane::Framework::Core::Compliance::QNDLCoreComplianceService;
using Corvane::Framework::Core::Compliance::Services::PersonalDataAccess::IQNDLPersonalDataAccessService;
using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;

// The user service of the first tier, as small as it gets: the bench measures the tier's frame.
class BenchUserService final : public AbstractService,
                               public Corvane::Framework::Services::User::IUserService {
public:
    // The life-cycle hooks do nothing and the answers are constants, so this service adds next to
    // nothing to the boot time.
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    bool IsFirstInstall() override { return true; }
};

// Leaves the three disable switches at false. Both callers run it after the singletons are reset,
// which would otherwise drop the data, and before the services are loaded.
void FillContext() {
    ContextBuilder::Create()
        .BeginContext("QNDLCoreComplianceService")
        .PutData("disable-compliance-gdpr", false, false)
        .PutData("disable-compliance-ccpa", false, false)
        .PutData("disable-compliance-appleatt", false, false);
}

// The core compliance service booted over an in-memory persistence service, and ready.
struct ReadyCore {
    // The order of the members matters: quiet resets the singletons before the player and the
    // service exist, and on the way out it resets them again after both members are gone.
    Bench::QuietSingletons quiet;
    Engine::Player player;
    std::shared_ptr<QNDLCoreComplianceService> core = std::make_shared<QNDLCoreComplianceService>();

    ReadyCore() {
        FillContext();
        // Built with an empty list of adapters, so the service has no backing store.
        auto persistence =
            std::make_shared<PersistencyService>(std::vector<PersistencyService::AdapterPtr>{});
        // Whether the batch loaded is checked by the tests; here only its cost counts.
        (void)ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IPersistencyService>(persistence).Add<IQNDLCoreComplianceService>(core));
        // One frame is stepped so that start-up work waiting for the next frame can finish before
        // the queries are timed.
        player.Step(1.0f / 60);
    }
};

// Calls per second of call, as the median over rounds of a million calls.
template <class F>
double CallsPerSecond(F&& call) {
    // At the 20 million calls per second asked of the queries, a round takes about 50 ms and the
    // 15 rounds under a second. A block this long makes the cost of reading the clock vanish.
    constexpr int kCalls = 1000000;
    std::vector<double> perCall;
    for (int round = 0; round < 15; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < kCalls; ++i) {
            call();
        }
        perCall.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          kCalls);
    }
    // The median is taken over times and inverted last. With an odd number of rounds it is one of
    // the measured samples, so this equals the median of the rates.
    return 1.0 / Bench::MedianOf(std::move(perCall));
}

// A figure without a peer.
void ReportFigure(std::string name, double value, const char* unit, Bench::Target target) {
    // The peer stays empty and the ratio NaN, so the table shows "-" for both and the target alone
    // decides the row.
    Bench::Figure figure;
    figure.name = std::move(name);
    figure.value = value;
    figure.unit = unit;
    figure.target = target;
    Bench::Report(std::move(figure));
}

// The bound of 20e6 calls per second allows 50 ns for a call.
template <class F>
void ReportRate(const std::string& name, F&& call) {
    ReportFigure("compliance: " + name + " (desktop)", CallsPerSecond(call), "calls/s",
                 Bench::Target::AtLeast(20e6));
}

// The consent queries every SDK adapter asks, on a device without app-tracking support.
void BM_Compliance_ConsentQueries(benchmark::State& state) {
    ReadyCore setup;
    IQNDLCoreComplianceService& core = *setup.core;
    for (auto _ : state) {
        benchmark::DoNotOptimize(core.IsAppleAppTrackingTransparencyConsentAuthorized());
        benchmark::DoNotOptimize(core.IsAppleAppTrackingTransparencyConsentDeniedOrRestricted());
    }
    // Each iteration asks two queries, so the rate counts queries rather than iterations.
    Bench::ItemRate(state, "calls/s", 2);

    // The loop above mixes two queries; from here each one is timed alone and gets a row of its
    // own.
    ReportRate("IsAppleAppTrackingSupportedOnCurrentDevice",
               [&] { benchmark::DoNotOptimize(core.IsAppleAppTrackingSupportedOnCurrentDevice()); });
    ReportRate("IsAppleAppTrackingTransparencyConsentAuthorized",
               [&] { benchmark::DoNotOptimize(core.IsAppleAppTrackingTransparencyConsentAuthorized()); });
    ReportRate("IsAppleAppTrackingTransparencyConsentDeniedOrRestricted", [&] {
        benchmark::DoNotOptimize(core.IsAppleAppTrackingTransparencyConsentDeniedOrRestricted());
    });
    ReportRate("AppleAppTrackingTransparencyUserConsentStatus",
               [&] { benchmark::DoNotOptimize(core.AppleAppTrackingTransparencyUserConsentStatus()); });
    ReportRate("IsAnalyticsMMPSDKLoadAuthorized",
               [&] { benchmark::DoNotOptimize(core.IsAnalyticsMMPSDKLoadAuthorized()); });
    ReportRate("IsIDFAAccessAuthorized", [&] { benchmark::DoNotOptimize(core.IsIDFAAccessAuthorized()); });
}
BENCHMARK(BM_Compliance_ConsentQueries);

// Reading an identifier where there is no Android runtime: the provider's fallback.
void BM_Compliance_PersonalDataGetData(benchmark::State& state) {
    ReadyCore setup;
    // The service is reached through the core that setup holds, so setup has to outlive this
    // reference.
    IQNDLPersonalDataAccessService& service = *setup.core->PersonalDataAccessService();
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.GetData("platform-advertising-id"));
    }
    Bench::ItemRate(state, "calls/s");

    // The key is part of the figure's name because Report replaces by name: without it the three
    // keys would share one row, and only the last would show.
    for (const char* key : {"device-id", "platform-advertising-id", "platform-vendor-id"}) {
        ReportRate(std::string("GetData(\"") + key + "\")",
                   [&] { benchmark::DoNotOptimize(service.GetData(key)); });
    }
    // The provider is looked up once, outside the timing, so this row shows the read without the
    // lookup that GetData is given a key for.
    auto provider = service.GetDataAccessProvider("platform-advertising-id");
    ReportRate("platform-advertising-id provider Data()",
               [&] { benchmark::DoNotOptimize(provider->Data()); });
}
BENCHMARK(BM_Compliance_PersonalDataGetData);

// Counts only the processor time of the calling thread: time spent waiting and work done on other
// threads are left out. Two readings are meant to be subtracted.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Tier 1 of start-up (persistence over the preference store, user, core compliance) inside
// ZVApp::Init, then stepped frames until the core compliance service reports ready.
void BM_Compliance_Tier1Boot(benchmark::State& state) {
    std::vector<double> cpuMs;
    std::vector<double> readyFrames;
    for (auto _ : state) {
        // The rounds sit inside a single iteration, so the medians and the worst case cover
        // exactly 30 boots.
        for (int round = 0; round < 30; ++round) {
            ::Base::ResetAllSingletons();
            // The reset turns the console log back on, so it has to be switched off again in each
            // round.
            Engine::Debug::SetConsoleEnabled(false);
            // Declared before the player, so the folder is removed only after the player has been
            // destroyed.
            Bench::TempFolder folder("tessara-compliance-bench");
            Engine::Player player;
            // Set before Init, so that each boot finds an empty data folder and not what the round
            // before it stored.
            Engine::Application::SetDataPath(folder.Path().string());
            FillContext();
            // -1 stands for not ready yet; the callback below overwrites it with the current frame
            // number.
            int readyFrame = -1;
            auto config = std::make_shared<ZVAppConfig>("bench-app");
            config->ServiceFactory.UserService = [] { return std::make_shared<BenchUserService>(); };
            config->ServiceFactory.CoreComplianceService = [&readyFrame] {
                auto core = std::make_shared<QNDLCoreComplianceService>();
                // The callback is attached before the factory hands the service over, so it is in
                // place even if the service becomes ready during Init.
                core->AddOnServiceInitialized([&readyFrame] { readyFrame = Engine::Time::frameCount(); });
                return core;
            };
            const int startFrame = Engine::Time::frameCount();
            // The two readings enclose Init alone; the frames stepped afterwards do not count
            // towards the CPU figure.
            const double before = ThreadCpuSeconds();
            ZVApp::Init(config);
            cpuMs.push_back((ThreadCpuSeconds() - before) * 1e3);
            // Stops at the first frame that brings readiness and gives up after 10. A service that
            // is ready within Init needs no step at all.
            for (int frame = 0; frame < 10 && readyFrame < 0; ++frame) {
                player.Step(1.0f / 60);
            }
            // The difference counts frames from just before Init: a start at frame 5 and readiness
            // at frame 6 gives 1, which still meets the target.
            readyFrames.push_back(static_cast<double>(readyFrame - startFrame));
        }
    }
    ::Base::ResetAllSingletons();
    const double medianMs = Bench::MedianOf(cpuMs);
    // The worst round is reported here, unlike the CPU time, because a median would hide a single
    // boot that took an extra frame.
    const double frames = *std::max_element(readyFrames.begin(), readyFrames.end());
    state.counters["tier1_cpu_ms"] = medianMs;
    state.counters["ready_frames"] = frames;
    ReportFigure("compliance: tier 1 boot, CPU (persistence, user, core compliance)", medianMs, "ms",
                 Bench::Target::AtMost(1.0));
    ReportFigure("compliance: frames from tier 1 to OnServiceInitialized (worst of 30)", frames, "frames",
                 Bench::Target::AtMost(1.0));
}
// A fixed single iteration keeps the library from repeating the 30 boots to fill its usual
// measuring time.
BENCHMARK(BM_Compliance_Tier1Boot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
