// The A/B test service: reading and writing a test instance with a 2 KB variant, the cost of the
// two analytics tags per record, and the main thread's own work in a register, notify and
// success flow against a loopback back end (the two exchanges through the REST layer left out).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "bench/LoopbackBench.h"
#include "engine/Player.h"
#include "engine/PreferenceStore.h"
#include "engine/WebBackend.h"
#include "engine/WebCurlBackend.h"
#include "framework/abtest/ABTestInstanceData.h"
#include "framework/abtest/ABTestService.h"
#include "framework/abtest/ABTestServiceConsts.h"
#include "framework/abtest/CorvaneABTestApiAdapter.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Net/Rest/RestAdapterData.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/abtest/ProviderAdapter.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"

namespace {

namespace ABTest = Corvane::Framework::Services::ABTest;
namespace Analytics = Corvane::Framework::Services::Analytics;
namespace Persistence = Corvane::Framework::Services::Persistence;
using ABTest::ABTestServiceConsts;
using Clock = std::chrono::steady_clock;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Network::Rest::Response::RestErrorResponse;

// Fills the ratio slot of a Bench::Report row that has no peer to be compared with, and stands in
// for the ratio when the peer's time is zero.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Gives fractional seconds, so callers scale by 1e6 for microseconds or 1e9 for nanoseconds
// without losing the part below one tick of a coarser unit.
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

// A variant of about 2 KB: 40 settings of about 50 bytes.
std::string Variant2K() {
    // The ordered JSON type keeps insertion order, so the text is the same on each call. Entries 0
    // to 9 take 50 bytes and entries 10 to 39 take 51, which with 39 commas and two braces makes
    // 2071 bytes.
    nlohmann::ordered_json variant = nlohmann::ordered_json::object();
    for (int i = 0; i < 40; ++i) {
        // The fill letter wraps after 'z': setting_25 is filled with 'z' and setting_26 with 'a'
        // again.
        variant["setting_" + std::to_string(i)] = "value-" + std::string(30, static_cast<char>('a' + i % 26));
    }
    return variant.dump();
}

// The variant is spliced in without quotes, so variantData arrives as a nested JSON object and not
// as a string. The status goes in unescaped and therefore has to be plain text such as ACCEPTED or
// ASSIGNED.
std::string Offer(const std::string& status) {
    return R"({"status":"ok","testKey":"bench-test","variantKey":"v2","variantData":)" + Variant2K() +
           R"(,"testStatus":"PUBLISHED","leaveTimestamp":"1800000000","startDate":"1798000000","endDate":"1799000000","testInstanceStatus":")" +
           status + R"(","testSlug":"bench_slug"})";
}

// ---- the instance record -------------------------------------------------------------------------

void BM_ABTest_InstanceJson(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    // Unlike the text made by Offer, this one also holds the register timestamp, app version and
    // build number, and its leaveTimestamp is null, so the null case is parsed too.
    const std::shared_ptr<ABTest::ABTestInstanceData> instance = ABTest::ABTestInstanceData::FromJson(
        R"({"testKey":"bench-test","variantKey":"v2","variantData":)" + Variant2K() +
        R"(,"testStatus":"PUBLISHED","registerTimestamp":"1798430400",)"
        R"("leaveTimestamp":null,"startDate":"1798000000","endDate":)"
        R"("1799000000","testInstanceStatus":"ACCEPTED",)"
        R"("registerAppVersion":"2.7.1","registerBuildNumber":"271",)"
        R"("testSlug":"bench_slug"})");
    // The timed parse reads the text that ToJson itself wrote, not the literal above, so both
    // directions work on the same bytes and the bytes counter describes both.
    const std::string text = instance->ToJson();
    std::vector<double> parse;
    std::vector<double> write;
    // One clock reading covers 200 calls, which spreads the cost of reading the clock. With the 50
    // iterations set below, each direction runs 10000 times and yields 50 samples.
    constexpr int kBlock = 200;
    for (auto _ : state) {
        auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            // The result is handed to DoNotOptimize so that the compiler cannot drop a call whose
            // value nobody reads.
            benchmark::DoNotOptimize(ABTest::ABTestInstanceData::FromJson(text));
        }
        parse.push_back(Seconds(Clock::now() - start) / kBlock);
        // The clock is restarted here so that storing the parse sample does not count towards the
        // writing.
        start = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            benchmark::DoNotOptimize(instance->ToJson());
        }
        write.push_back(Seconds(Clock::now() - start) / kBlock);
    }
    // The samples are seconds per call, so a block of 200 parses that took 2 ms gives 10 us,
    // within the target of 20. The median keeps a few disturbed blocks from moving the figure.
    const double parseUs = Bench::MedianOf(parse) * 1e6;
    const double writeUs = Bench::MedianOf(write) * 1e6;
    state.counters["parse_us"] = parseUs;
    state.counters["write_us"] = writeUs;
    state.counters["bytes"] = static_cast<double>(text.size());
    Bench::Report({"abtest: parse an instance with a 2 KB variant", parseUs, "us", Bench::Target::AtMost(20),
                   "", kNaN, Bench::Target::Any()});
    Bench::Report({"abtest: write an instance with a 2 KB variant", writeUs, "us", Bench::Target::AtMost(20),
                   "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_ABTest_InstanceJson)->Iterations(50);

// ---- one launch of the service -------------------------------------------------------------------

class FakeUser final : public Corvane::Framework::Core::Services::Base::AbstractService,
                       public Corvane::Framework::Services::User::IUserService {
public:
    // The lifecycle methods have nothing to do: the answers below are constants, so this user
    // service can be injected without being awakened or started first.
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "bench-user"; }
    bool IsFirstInstall() override { return true; }
};

using ABTestTests::ProviderAdapter;

template <class S, class I, class C>
void InjectOne(S& service, const std::shared_ptr<C>& instance) {
    // Converting to the interface pointer first matters because the pointer is about to lose its
    // type. With several base classes, as in FakeUser, the interface part may lie at another
    // address than the object itself.
    std::shared_ptr<I> typed = instance;
    // Every dependency slot of the requested interface gets the instance. If none matches, nothing
    // is injected and nothing is reported, so the interface named by the caller has to be the one
    // the service declares.
    for (auto* dependency : service.Dependencies()) {
        if (dependency->Dependency() == typeid(I)) {
            // The aliasing constructor shares ownership with the original pointer while storing
            // the interface's address, so the slot keeps the service alive and can be cast back to
            // the interface.
            dependency->Inject(std::shared_ptr<void>(typed, typed.get()));
        }
    }
}

// The services of one launch over a preference file of its own.
struct Launch {
    // Wires persistence and analytics and starts them, but leaves the A/B service itself asleep.
    // The caller runs its Awake and Start, so the flow benchmark can time those two calls without
    // the set-up around them.
    explicit Launch(const std::filesystem::path& file, std::shared_ptr<ABTest::IABTestApiAdapter> api)
        : prefs(file),
          prefsAdapter(std::make_shared<Persistence::Adapters::PlayerPrefsAdapter>(prefs, false, "")),
          persistence(std::make_shared<Persistence::PersistencyService>(
              std::vector<std::shared_ptr<Persistence::Adapters::IDataStoreAdapter>>{prefsAdapter})),
          user(std::make_shared<FakeUser>()),
          compliance(std::make_shared<ComplianceTest::FakeTrackingCompliance>()),
          adapter(std::make_shared<ProviderAdapter>()),
          analytics(std::make_shared<Analytics::AnalyticsService>(
              Analytics::AnalyticsService::AdapterList{adapter})),
          service(std::make_shared<ABTest::ABTestService>(std::move(api))) {
        persistence->Awake();
        using Corvane::Framework::Services::User::IUserService;
        // Analytics gets its three dependencies before its Awake and Start, and is running before
        // it is handed to the A/B service further down.
        InjectOne<Analytics::AnalyticsService, Persistence::IPersistencyService>(*analytics, persistence);
        InjectOne<Analytics::AnalyticsService, IUserService>(*analytics, user);
        InjectOne<Analytics::AnalyticsService,
                  Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService>(*analytics, compliance);
        analytics->Awake();
        analytics->Start();
        InjectOne<ABTest::ABTestService, Persistence::IPersistencyService>(*service, persistence);
        InjectOne<ABTest::ABTestService, IUserService>(*service, user);
        InjectOne<ABTest::ABTestService, Analytics::IAnalyticsService>(*service, analytics);
        // The handlers are attached before the service starts because an API may answer inside the
        // register call, as AcceptingApi does. They capture this, so a Launch must stay where it
        // was built: a copy would still set the flags of the first object.
        service->AddOnRegisterTestSuccess(
            [this](ABTest::IABTestService&, const ABTest::ABTestEventArgs&) { success = true; });
        service->AddOnRegisterTestFail(
            [this](ABTest::IABTestService&, const ABTest::ABTestErrorArgs&) { failed = true; });
        service->AddOnExitTest([](ABTest::IABTestService&, const ABTest::ABTestEventArgs&) {});
        service->AddOnBootFlowCompleted([this](ABTest::IABTestService&) { ended = true; });
    }

    // Members are initialised in the order they are declared here, whatever the order of the
    // initialiser list. The store has to come before its adapter, the adapter before persistence,
    // and the provider adapter before analytics.
    Engine::PreferenceStore prefs;
    std::shared_ptr<Persistence::Adapters::PlayerPrefsAdapter> prefsAdapter;
    std::shared_ptr<Persistence::PersistencyService> persistence;
    std::shared_ptr<FakeUser> user;
    std::shared_ptr<ComplianceTest::FakeTrackingCompliance> compliance;
    std::shared_ptr<ProviderAdapter> adapter;
    std::shared_ptr<Analytics::AnalyticsService> analytics;
    std::shared_ptr<ABTest::ABTestService> service;
    // Both benchmarks check this flag before trusting their samples; a launch that did not
    // register its test gives no figure.
    bool success = false;
    bool failed = false;
    // Ends the frame loop of the flow benchmark. It tells that the boot flow is over, not that it
    // went well, which is why success is checked separately.
    bool ended = false;
};

void FillContexts() {
    // The context is a process-wide singleton, so it is filled once before the first Launch and
    // serves all launches that follow in the same benchmark.
    Context& context = Context::GetInstance();
    context.CreateContext("ctx/common", false);
    (void)context.PutData("ctx/common", "appid", std::string("com.corvane.tessara"), true);
    context.CreateContext(Analytics::AnalyticsService::ContextName, false);
    context.CreateContext(ABTestServiceConsts::Context::Name, true);
    (void)context.PutData(ABTestServiceConsts::Context::Name,
                          ABTestServiceConsts::Context::KeyTestImplementationPolicy,
                          ABTest::TestImplPolicy::Weak, true);
}

// An A/B API that takes every offer at once.
class AcceptingApi final : public ABTest::IABTestApiAdapter {
public:
    // Answers before it returns, so the registration is through by the time the caller's own call
    // ends and no frames need to be stepped. The error handler is never called.
    void Register(const ABTest::RegisterRequest&, SuccessHandler<ABTest::RegisterResponse> success,
                  ErrorHandler) override {
        // The offer is already ACCEPTED, whereas the loopback server hands out an ASSIGNED one and
        // confirms it in a second exchange.
        auto reply = Corvane::Framework::Core::Json::JsonExtensions::Deserialize<ABTest::RegisterResponse>(
            Offer("ACCEPTED"));
        success(*reply);
    }
    // Neither handler is ever called here, nor in GetTestStatus, so a flow that waits for one of
    // these replies would stay pending.
    void NotifyStatus(const ABTest::NotifyStatusRequest&, SuccessHandler<ABTest::NotifyStatusResponse>,
                      ErrorHandler) override {}
    void GetTestStatus(const ABTest::GetTestStatusRequest&, SuccessHandler<ABTest::GetTestStatusResponse>,
                       ErrorHandler) override {}
};

// The two tags as one analytics record reads them.
void BM_ABTest_TagsPerRecord(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder("abtest-bench");
    FillContexts();
    Launch launch(folder.Path() / "prefs.dat", std::make_shared<AcceptingApi>());
    // The API answers synchronously, so success and both tag providers can be checked right after
    // these two calls.
    launch.service->Awake();
    launch.service->Start();
    // The adapter keeps the providers that were installed on it, and the lookup gives null for a
    // missing key. The pointers lead into the adapter, which the Launch keeps alive until the
    // function returns.
    const auto* testKey =
        launch.adapter->providers.get(ABTestServiceConsts::AnalyticsEventPayloadKeyABTestKey);
    const auto* variantKey =
        launch.adapter->providers.get(ABTestServiceConsts::AnalyticsEventPayloadKeyABVariantKey);
    // Without this check a missing tag would be a null dereference in the timed loop.
    if (!launch.success || !testKey || !variantKey) {
        state.SkipWithError("the tags were not installed");
        return;
    }
    constexpr int kBlock = 10000;
    std::vector<double> samples;
    for (auto _ : state) {
        const auto start = Clock::now();
        for (int i = 0; i < kBlock; ++i) {
            benchmark::DoNotOptimize((*testKey)());
            benchmark::DoNotOptimize((*variantKey)());
        }
        // Divides by the number of records and not of calls, so the figure covers both tags: a
        // block of 10000 records that took 0.5 ms gives 50 ns per record, against a target of 100.
        samples.push_back(Seconds(Clock::now() - start) / kBlock);
    }
    const double ns = Bench::MedianOf(samples) * 1e9;
    state.counters["ns_per_record"] = ns;
    Bench::Report({"abtest: both tags of one analytics record", ns, "ns", Bench::Target::AtMost(100), "",
                   kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_ABTest_TagsPerRecord)->Iterations(100);

// ---- the flow against a loopback back end --------------------------------------------------------

// A keep-alive HTTP server on 127.0.0.1 that answers a register call with an assigned offer and
// a notify call with its confirmation.
class ABServer {
public:
    std::string Url() const { return server_.Origin(); }

private:
    // Both answers are built once, before the server exists, so serving a request costs no more
    // than copying a finished text. They are declared above server_ because its handler refers to
    // them: they are built earlier and destroyed later.
    const std::string offer_ = Bench::HttpAnswer("200 OK", "application/json", Offer("ASSIGNED"));
    const std::string confirm_ =
        Bench::HttpAnswer("200 OK", "application/json",
                          R"({"status":"ok","testKey":"bench-test","testInstanceStatus":"ACCEPTED"})");
    Bench::TinyServer server_{[this](const Bench::HttpRequest& request, std::string& answer) {
        // The request head alone decides. Whatever does not mention notify-status gets the offer,
        // so a status query would be answered with an offer as well.
        answer.assign(request.head.find("notify-status") != std::string_view::npos ? confirm_ : offer_);
    }};
};

// The back end's API with the time spent inside its calls counted apart from the time spent in
// the service's handlers of its replies.
class TimedApi final : public ABTest::IABTestApiAdapter {
public:
    // Wraps another API and forwards each call to it. A fresh object per flow starts both totals
    // at zero.
    explicit TimedApi(std::shared_ptr<ABTest::IABTestApiAdapter> inner) : inner_(std::move(inner)) {}

    Clock::duration exchange{};  // inside the REST layer's send calls
    Clock::duration handlers{};  // inside the service's reply handlers, nested sends left out

    void Register(const ABTest::RegisterRequest& request, SuccessHandler<ABTest::RegisterResponse> success,
                  ErrorHandler error) override {
        const auto start = Clock::now();
        // Both handlers are wrapped, so the service's work on an error reply is counted in the
        // same way as on a success.
        inner_->Register(request, Wrap(std::move(success)), Wrap(std::move(error)));
        exchange += Clock::now() - start;
    }
    void NotifyStatus(const ABTest::NotifyStatusRequest& request,
                      SuccessHandler<ABTest::NotifyStatusResponse> success, ErrorHandler error) override {
        const auto start = Clock::now();
        inner_->NotifyStatus(request, Wrap(std::move(success)), Wrap(std::move(error)));
        exchange += Clock::now() - start;
    }
    void GetTestStatus(const ABTest::GetTestStatusRequest& request,
                       SuccessHandler<ABTest::GetTestStatusResponse> success, ErrorHandler error) override {
        const auto start = Clock::now();
        inner_->GetTestStatus(request, Wrap(std::move(success)), Wrap(std::move(error)));
        exchange += Clock::now() - start;
    }

private:
    template <class H>
    H Wrap(H handler) {
        // The generic parameter lets one template serve the success and error handlers, whose
        // reply types differ. The lambda keeps a raw this, so the TimedApi has to outlive the
        // replies.
        return [this, handler](const auto& reply) {
            // A handler may send the next request, whose time goes to exchange. Taking that growth
            // off avoids counting it twice: a handler of 300 us with a nested send of 120 us adds
            // 180 us to handlers and 120 us to exchange.
            const auto nestedBefore = exchange;
            const auto start = Clock::now();
            handler(reply);
            handlers += (Clock::now() - start) - (exchange - nestedBefore);
        };
    }
    std::shared_ptr<ABTest::IABTestApiAdapter> inner_;
};

// A folder in memory where there is one: the flushed writes the flow makes then measure the
// service's work rather than the disk's sync.
std::filesystem::path MemoryFolder(const Bench::TempFolder& fallback) {
    // The filesystem calls that take an error code report failure through their result instead of
    // throwing, so a system without such a folder simply falls through to the fallback.
    std::error_code ec;
    const std::filesystem::path shm = "/dev/shm";
    if (std::filesystem::is_directory(shm, ec)) {
        // The process id keeps two runs at the same time out of each other's files.
        std::filesystem::path folder = shm / ("abtest-flow-bench-" + std::to_string(::getpid()));
        // create_directories returns false when the folder is already there, so the second test
        // accepts one left over from an earlier process with the same id.
        if (std::filesystem::create_directories(folder, ec) || std::filesystem::is_directory(folder, ec)) {
            return folder;
        }
    }
    return fallback.Path();
}

void BM_ABTest_RegisterNotifySuccessFlow(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Bench::TempFolder fallback("abtest-flow-bench");
    const std::filesystem::path folder = MemoryFolder(fallback);
    Engine::Player player;
    auto backend = std::make_shared<Engine::WebCurlBackend>();
    // The backend has to be in place before the first request, and is taken out again after the
    // loop so that it does not outlast this benchmark.
    Engine::WebBackend::Install(backend);
    ABServer server;
    FillContexts();
    // Sandbox and production both lead to the loopback server, so it does not matter which one the
    // adapter picks. They are set before UrlMappings is read in the loop.
    ABTestServiceConsts::Api::SandboxUrl(server.Url());
    ABTestServiceConsts::Api::ProductionUrl(server.Url());
    player.Step(1.0f / 60.0f);

    std::vector<double> samples;
    std::vector<double> peer;
    int flows = 0;
    for (auto _ : state) {
        // A new file for each flow keeps a launch from finding the instance stored by the one
        // before it, which would change the path being measured.
        const auto file = folder / ("prefs-" + std::to_string(flows++) + ".dat");
        auto api = std::make_shared<TimedApi>(std::make_shared<ABTest::CorvaneABTestApiAdapter>(
            Corvane::Framework::Core::Network::Rest::RestAdapterData(
                ABTestServiceConsts::ServiceModuleName, ABTestServiceConsts::SdkVersion, std::string(),
                ABTestServiceConsts::Api::UrlMappings(), false)));
        Launch launch(file, api);
        const auto start = Clock::now();
        launch.service->Awake();
        launch.service->Start();
        // Takes the sends made so far off the time of Awake and Start: 500 us with 380 us spent
        // sending leaves 120 us. The handlers' share is added once the flow has ended.
        Clock::duration own = (Clock::now() - start) - api->exchange;
        const auto deadline = Clock::now() + std::chrono::seconds(20);
        // Stepping frames lets the replies come in. The frames themselves are not part of the
        // figure, and the deadline of 20 seconds keeps a lost reply from hanging the run.
        while (!launch.ended && Clock::now() < deadline) {
            player.Step(1.0f / 60.0f);
        }
        // Catches both a flow that ended otherwise and one that ran into the deadline. It breaks
        // instead of returning so that the backend is still removed and the folder deleted.
        if (!launch.success) {
            state.SkipWithError("the flow did not end with success");
            break;
        }
        own += api->handlers;
        samples.push_back(Seconds(own));
        // The peer: the flow's three flushed writes alone, of the same texts on the same store.
        const std::string config =
            launch.persistence->GetString(ABTestServiceConsts::PersistencyABTestServiceConfig, "");
        const std::string instance =
            launch.persistence->GetString(ABTestServiceConsts::PersistencyCurrentABTestInstance, "");
        const auto writes = Clock::now();
        launch.persistence->SetString(ABTestServiceConsts::PersistencyABTestServiceConfig, config, true);
        launch.persistence->SetString(ABTestServiceConsts::PersistencyCurrentABTestInstance, instance, true);
        launch.persistence->SetString(ABTestServiceConsts::PersistencyCurrentABTestInstance, instance, true);
        peer.push_back(Seconds(Clock::now() - writes));
    }
    Engine::WebBackend::Install(nullptr);
    // The folder in memory has no owner, so it is deleted here; the fallback is left to its
    // TempFolder.
    if (folder != fallback.Path()) {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    const double us = Bench::MedianOf(samples) * 1e6;
    const double writesUs = Bench::MedianOf(peer) * 1e6;
    state.counters["own_us"] = us;
    state.counters["flushed_writes_us"] = writesUs;
    // The ratio says how many times the cost of the bare writes the flow takes: 150 us of own work
    // against 50 us of writes gives 3. It has no target, while the absolute time has one of 200
    // us.
    Bench::Report({"abtest: register, notify, success: main-thread work beyond the exchanges", us, "us",
                   Bench::Target::AtMost(200), "its three flushed writes alone",
                   writesUs > 0 ? us / writesUs : kNaN, Bench::Target::Any()});
}
// The count is fixed at 60 because each iteration is a whole flow with its own exchanges and
// preference file.
BENCHMARK(BM_ABTest_RegisterNotifySuccessFlow)->Iterations(60);

}  // namespace
