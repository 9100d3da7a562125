// The compliance service's consent queries, which the ad, analytics and social services ask often.

#include <benchmark/benchmark.h>
#include <time.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/LoopbackBench.h"
#include "engine/Application.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"
#include "framework/app/ZVApp.h"
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceService.h"
#include "framework/consent/Adapters/CorvaneComplianceAdapter.h"
#include "framework/consent/ComplianceService.h"
#include "framework/consent/UI/ComplianceCanvas.h"
#include "framework/core/Common/StringExtensions.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Crypto/CryptoExtensions.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/instruments/InstrumentsService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"
#include "tests/support/SilentAnalyticsService.h"

namespace {

namespace Svc = Corvane::Framework::Services;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Svc::Compliance::ComplianceService;

using SilentAnalytics = TestSupport::SilentAnalyticsService;

// Each query calls its error callback at once, on the caller's stack, and drops the success
// callback. Services that ask for the address, location or time therefore get their failure path
// without a network or a wait.
class SilentInstruments final : public AbstractService, public Svc::Instruments::IInstrumentsService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void GetPublicIp(PublicIpCallback, ErrorCallback error) override { error(); }
    void GetPublicIpAndLocation(PublicIpAndLocationCallback, ErrorCallback error) override { error(); }
    void GetServerTimestamp(ServerTimestampCallback, ErrorCallback error) override { error(); }
};

// A device without app-tracking support, no advertising id allowed.
std::shared_ptr<ComplianceTest::FakeTrackingCompliance> SilentCoreCompliance() {
    auto core = std::make_shared<ComplianceTest::FakeTrackingCompliance>();
    core->idfaAuthorized = false;
    core->trackingSupported = false;
    return core;
}

// A booted service of a returning player in the EEA who granted consent, without a canvas and
// offline (the boot makes no request).
struct Booted {
    // The members are already built when this body runs, so the quiet singletons and the player
    // exist before a service is made. The stored answers have to be written before LoadServices,
    // because the compliance service is to find them while it starts.
    Booted() {
        Engine::Application::internetReachability(Engine::NetworkReachability::NotReachable);
        // The list of store adapters is empty, so the answers below live in this object alone and
        // leave nothing behind for another benchmark.
        auto persistence = std::make_shared<Svc::Persistence::PersistencyService>(
            std::vector<std::shared_ptr<Svc::Persistence::Adapters::IDataStoreAdapter>>{});
        persistence->SetBool(ComplianceService::Keys::TermsOfServicesStatus, true, false);
        persistence->SetString(ComplianceService::Keys::OriginalLocale, "en_US", false);
        persistence->SetInt(ComplianceService::Keys::ConsentStatus, 1, false);
        persistence->SetInt(ComplianceService::Keys::CcpaStatus, 1, false);
        // The concrete pointer is kept as well as the one handed to the batch, so the benchmarks
        // call the service directly and the locator's lookup stays out of the timing.
        service = std::make_shared<ComplianceService>();
        Corvane::Framework::Core::Services::Base::ServiceBatch batch;
        batch.Add<Svc::Persistence::IPersistencyService>(persistence)
            .Add<Svc::User::IUserService>(std::make_shared<Svc::User::UserService>())
            .Add<Svc::Analytics::IAnalyticsService>(std::make_shared<SilentAnalytics>())
            .Add<Svc::Instruments::IInstrumentsService>(std::make_shared<SilentInstruments>())
            .Add<Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(SilentCoreCompliance())
            .Add<Svc::Compliance::IComplianceService>(service);
        // The result is kept rather than acted on, since a constructor cannot skip a benchmark;
        // each user of Booted has to test ok before touching the service.
        ok = Corvane::Framework::Core::Services::Base::ServiceLocator::Instance().LoadServices(batch);
    }
    Bench::QuietSingletons quiet;
    Engine::Player player;
    std::shared_ptr<ComplianceService> service;
    bool ok = false;
};

// Runs 21 rounds of 200,000 calls, turns each into a rate and returns the median, so a few
// interrupted rounds do not shift it. A round of 0.04 s counts as 5e6 calls/s. The callable is a
// template parameter, which spares the loop the indirect call of a std::function; it must keep its
// result alive with DoNotOptimize itself.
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
    // SkipWithError only marks the run as failed and does not leave the function, so the return is
    // needed to keep the loop from measuring a service that did not boot.
    if (!booted.ok) {
        state.SkipWithError("the services did not load");
        return;
    }
    ComplianceService& service = *booted.service;
    for (auto _ : state) {
        benchmark::DoNotOptimize(service.GetCurrentComplianceConsentStatus());
    }
    // The reported rate comes from this separate measurement; the loop above only feeds the
    // framework's own time column.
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
    // NAN with an empty peer name stands for a figure that has nothing to be compared with; the
    // target of 5e6 calls/s, 0.2 us a call, applies to the rate itself.
    Bench::Report({"compliance: IsGDPRApplies", rate, "calls/s", Bench::Target::AtLeast(5e6), "", NAN,
                   Bench::Target::Any()});
}
BENCHMARK(BM_ComplianceGdprApplies);

// The consent backend on 127.0.0.1: every request, read up to the end of its body, is answered
// with the legal version the player accepted, signed without a secret (as the client checks it
// when none is set). Keep-alive, a thread per connection.
class LegalServer {
public:
    std::string Origin() const { return server_.Origin(); }
    // The boot benchmark reads this count to prove that a boot really asked the backend, and did
    // so once.
    long long Answered() const { return server_.Requests(); }

private:
    static std::string Answer() {
        // This must be the same text as the version stored under AcceptedLegalVersions in the boot
        // benchmark; with another one the player would no longer be one who accepted the current
        // terms.
        const std::string version = "1700000000";
        const std::string body =
            nlohmann::json{
                {"status", "ok"},
                {"version", version},
                {"header", Corvane::Framework::Core::Common::StringExtensions::ToBase64(
                               Corvane::Framework::Core::Crypto::CryptoExtensions::ToMD5(version + "-"))}}
                .dump();
        return Bench::HttpAnswer("200 OK", "application/json", body);
    }

    // Declared before the server, so the answer is complete before the first connection can ask
    // for it and outlives the server on destruction. It is const, so the connection threads read
    // it without a lock.
    const std::string answer_ = Answer();
    Bench::TinyServer server_{
        [this](const Bench::HttpRequest&, std::string& answer) { answer.assign(answer_); }};
};

// Counts the processor time of the calling thread alone: sleeping between frames adds nothing, and
// neither does the work of the loopback server's threads. A reading of 2 s and 500,000,000 ns
// gives 2.5.
double ThreadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// ZVApp::Init to OnInitCompleted for a returning player (no dialog): the real persistence, user,
// core compliance, engine compliance listener, instruments and compliance services (with its
// canvas, which the boot makes even when no dialog shows), a silent
// analytics service, the attribution and A/B slots empty; frames paced at 60 per second so that
// the boot's legal-version request to the loopback backend is answered in real time.
void BM_ComplianceReturningPlayerBoot(benchmark::State& state) {
    std::vector<double> cpuMs;
    std::vector<double> wallMs;
    double worstFrames = 0;
    bool completedAll = true;
    for (auto _ : state) {
        // Each round is a full boot from nothing: singletons reset, a new data folder, a new
        // player and a new server. The objects are locals of the round, so they are torn down in
        // reverse order before the next one starts.
        for (int round = 0; round < 10; ++round) {
            ::Base::ResetAllSingletons();
            Engine::Debug::SetConsoleEnabled(false);
            Bench::TempFolder folder("tessara-compliance-boot-bench");
            Engine::Player player;
            // The data path points into the round's temporary folder before anything is stored, so
            // the saved answers do not mix with those of another round or of the machine.
            Engine::Application::SetDataPath(folder.Path().string());
            Svc::Compliance::UI::ComplianceCanvas::RegisterTemplates();
            Engine::Application::internetReachability(
                Engine::NetworkReachability::ReachableViaLocalAreaNetwork);
            // Unlike Booted, this benchmark is online: the network counts as reachable and the
            // curl backend makes real requests, which the next lines send to the loopback server.
            // Both must be set before Init.
            Engine::WebBackend::Install(std::make_shared<Engine::WebCurlBackend>());
            LegalServer server;
            Svc::Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(server.Origin());
            Corvane::Framework::Core::Context::ContextBuilder::Create()
                .BeginContext("QNDLCoreComplianceService")
                .PutData("disable-compliance-gdpr", false, false)
                .PutData("disable-compliance-ccpa", false, false)
                .PutData("disable-compliance-appleatt", false, false)
                .EndContext()
                .BeginContext("AnalyticsService");
            {
                // The returning player's answers, as an earlier start left them.
                Svc::Persistence::PersistencyService earlier(
                    {std::make_shared<Svc::Persistence::Adapters::PlayerPrefsAdapter>(false, "")});
                // The service is awakened and started by hand because no batch does it here. It
                // lives only in this block, so it is gone before Init, and the boot's own
                // persistence service has to read the answers back from the stored preferences.
                earlier.Awake();
                earlier.Start();
                // The machine's own locale is stored, not a fixed one, so that the boot finds the
                // player in the same locale as before wherever the benchmark runs.
                const std::string locale = Corvane::Framework::Core::Infra::ApplicationInfo::CurrentLocale();
                earlier.SetBool(ComplianceService::Keys::TermsOfServicesStatus, true, true);
                // The synced flags belong with the check for exactly one request further down: an
                // answer still waiting to be sent could bring a second request and fail the round.
                earlier.SetBool(ComplianceService::Keys::TermsOfServicesStatusSynced, true, true);
                earlier.SetBool(ComplianceService::Keys::LegalVersionSyncedOnce, true, true);
                // A JSON array of texts whose single entry equals the version the server answers
                // with.
                earlier.SetString(ComplianceService::Keys::AcceptedLegalVersions, R"(["1700000000"])", true);
                earlier.SetString(ComplianceService::Keys::OriginalLocale, locale, true);
                earlier.SetInt(ComplianceService::Keys::ConsentStatus, 1, true);
                earlier.SetBool(ComplianceService::Keys::ConsentStatusSynced, true, true);
                earlier.SetBool(ComplianceService::Keys::ConsentShowedOnce, true, true);
            }
            auto config = std::make_shared<Corvane::Framework::Core::App::ZVAppConfig>("bench-app");
            // The slots take functions, not finished services, so the services are made during the
            // boot and their construction is part of the measured time.
            auto& f = config->ServiceFactory;
            f.UserService = [] { return std::make_shared<Svc::User::UserService>(); };
            f.CoreComplianceService = [] {
                return std::make_shared<Corvane::Framework::Core::Compliance::QNDLCoreComplianceService>();
            };
            f.AnalyticsService = [] { return std::make_shared<SilentAnalytics>(); };
            f.EngineComplianceListenerService =
                Corvane::Framework::Core::App::ZVAppServiceFactory::UnderOwnClass<
                    Corvane::Framework::Core::App::Services::Compliance::EngineComplianceListenerService>();
            f.InstrumentsService = [] { return Svc::Instruments::InstrumentsService::Create(); };
            f.ComplianceService =
                [](Svc::Compliance::ComplianceServiceConsts::DeleteDataFromDevice onDelete) {
                    return std::make_shared<ComplianceService>(std::move(onDelete));
                };
            // Frame -1 means not completed yet; the pacing loop and the final check both test for
            // it. The handler is added before Init, so a completion during Init itself would be
            // caught too.
            std::int64_t completedFrame = -1;
            Corvane::Framework::Core::App::ZVApp::AddOnInitCompleted(
                [&completedFrame] { completedFrame = Engine::Time::frameCount(); });

            // Frame and clocks are read right before Init, which leaves the folder, the server and
            // the stored answers out of the figures.
            const std::int64_t startFrame = Engine::Time::frameCount();
            const auto wallStart = std::chrono::steady_clock::now();
            const double cpuStart = ThreadCpuSeconds();
            Corvane::Framework::Core::App::ZVApp::Init(config);
            // The deadline moves on by a fixed step from the start instead of sleeping a fixed
            // time, so the work of a frame does not add up to a drift; after a slow frame
            // sleep_until returns at once and the loop catches up.
            auto next = wallStart;
            // Ends at the first frame that finds the boot completed, or after 600 frames of 16,667
            // us, about 10 s, so a boot that hangs cannot block the run.
            for (int frame = 0; frame < 600 && completedFrame < 0; ++frame) {
                next += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(next);
                player.Step(1.0f / 60);
            }
            const double cpu = ThreadCpuSeconds() - cpuStart;
            const double wall =
                std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
            // One failed round keeps this false for good. Zero requests would mean that the boot
            // skipped the legal version, and more than one that it sent something besides.
            completedAll = completedAll && completedFrame >= 0 && server.Answered() == 1;
            cpuMs.push_back(cpu * 1e3);
            wallMs.push_back(wall * 1e3);
            // Completion at frame 104 after a start at frame 100 counts as 4. A round that never
            // completed gives a number below zero here, which max ignores, so completedAll has to
            // catch it.
            worstFrames = std::max(worstFrames, static_cast<double>(completedFrame - startFrame));
            // The loopback origin and the backend are taken back while the server still exists, so
            // nothing is left pointing at it when the round ends.
            Svc::Compliance::Adapters::CorvaneComplianceAdapter::ApiOrigin(std::string());
            Engine::WebBackend::Install(nullptr);
        }
    }
    ::Base::ResetAllSingletons();
    if (!completedAll) {
        state.SkipWithError("a boot did not reach OnInitCompleted after asking for the legal version");
        return;
    }
    // Times are given as medians of the ten rounds, but frames as the worst round, since one slow
    // boot is already a delay that a player would see.
    const double cpu = Bench::MedianOf(cpuMs);
    const double wall = Bench::MedianOf(wallMs);
    state.counters["frames"] = worstFrames;
    state.counters["cpu_ms"] = cpu;
    state.counters["wall_ms"] = wall;
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, returning player (worst of 10)", worstFrames,
                   "frames", Bench::Target::AtMost(10), "", NAN, Bench::Target::Any()});
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, main-thread CPU", cpu, "ms",
                   Bench::Target::AtMost(20), "", NAN, Bench::Target::Any()});
    // The wall time has no target of its own because the pacing sets it: four frames take at least
    // 66.7 ms however fast the code is.
    Bench::Report({"compliance: ZVApp.Init to OnInitCompleted, wall time", wall, "ms", Bench::Target::Any(),
                   "", NAN, Bench::Target::Any()});
}
// A single iteration, because the ten rounds are inside it. The framework's own time also holds
// the setup of each round, so the figures to read are the counters and reports.
BENCHMARK(BM_ComplianceReturningPlayerBoot)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
