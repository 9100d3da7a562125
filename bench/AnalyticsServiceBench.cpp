// The analytics service: TrackEvent through the service with both back ends (the in-house client
// and the attribution SDK) beside the client's own TrackEvent, in the same buffer state; the
// framework event "analytics_event_track" forwarded by start-up to TrackEvent beside the direct
// call, over a back end that does nothing; and the service's Awake and Start with both back ends
// over a store and a buffer of 100 records, with the install and login records of a first launch.

#include <benchmark/benchmark.h>
#include <openssl/rand.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/Hex.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Application.h"
#include "engine/Player.h"
#include "engine/WebBackend.h"
#include "engine/WebFakeBackend.h"
#include "framework/analytics/AnalyticsService.h"
#include "framework/analytics/AnalyticsSettings.h"
#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/BufferSync.h"
#include "framework/analytics/CorvaneAnalyticsAdapter.h"
#include "framework/analytics/DesktopAttributionSdk.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Session.h"
#include "framework/analytics/ZVA.h"
#include "framework/app/ZVApp.h"
#include "framework/app/ZVAppConfig.h"
#include "framework/core/Context/Context.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/user/UserService.h"
#include "tests/framework/compliance/FakeTrackingCompliance.h"
#include "tests/support/SilentAnalyticsAdapter.h"

namespace {

namespace Analytics = Corvane::Framework::Services::Analytics;
namespace SDK = Analytics::SDK;
using Analytics::AnalyticsService;
using Analytics::AnalyticsTextMap;
using Clock = std::chrono::steady_clock;
using Corvane::Framework::Core::Context::Context;

// The ratio-less duration comes back as a double in seconds, so callers scale it: 2.5 ms gives
// 0.0025, which the launch benchmark multiplies by 1e3.
double Seconds(Clock::duration d) {
    return std::chrono::duration<double>(d).count();
}

class BenchUser final : public Corvane::Framework::Core::Services::Base::AbstractService,
                        public Corvane::Framework::Services::User::IUserService {
public:
    // The life-cycle calls are empty and the answers are constants, so the user service adds next
    // to nothing to a timed launch.
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "7d1f3c1e-5b8a-4a52-9d0e-2f6c1b7a9e44"; }
    bool IsFirstInstall() override { return false; }
};

// A core compliance service that reports ready as it starts and answers every query with yes.
class BenchCompliance final : public ComplianceTest::FakeTrackingCompliance {
public:
    BenchCompliance() {
        status = Status::Authorized;
        trackingSupported = false;
    }
    // The signal is raised within Start itself, so start-up need not wait for a later frame or a
    // player's answer; the status set in the constructor is already in place when listeners run.
    void Start() override { initialized.Raise(); }
};

// A back end that does nothing: what is left is the way to it.
class NullAdapter final : public TestSupport::SilentAnalyticsAdapter {
public:
    void TrackEvent(const std::string& name, const AnalyticsTextMap* data) override {
        // Reading both arguments keeps the compiler from dropping the call. A null map counts as
        // 0, so "endgame" without data gives 7.
        benchmark::DoNotOptimize(name.size() + (data ? data->size() : 0));
    }
    void Start() override { SetReady(true); }
    std::string GetImplementationId() override { return "Null"; }
};

// The run's data folder, the client's settings made up for it (nothing here is a real key), the
// context "AnalyticsService" as the game fills it, a player and a web back end that never
// answers, and the desktop attribution SDK.
struct World {
    // Members are destroyed in reverse order after the destructor's body has run, so the folder
    // outlives the player and the client, and the quieted singletons go last.
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder{"tessara-analytics-service-bench"};
    // Held as an optional so that it can be built after the data path is set, and ended by hand
    // before the web back end is taken away.
    std::optional<Engine::Player> player;

    World() {
        // One key and IV serve the whole World, so files seeded by the launch benchmark are read
        // back under the same settings they were written with.
        std::vector<std::uint8_t> key(16);
        std::vector<std::uint8_t> iv(16);
        // RAND_bytes returns 1 only on success; any other result must stop the run before the
        // buffers are used as settings.
        if (RAND_bytes(key.data(), 16) != 1 || RAND_bytes(iv.data(), 16) != 1) {
            throw std::runtime_error("bench: no random bytes");
        }
        // This has to come before any storage is opened, as the store and buffer files are then
        // created in the temporary folder, where the launch benchmark copies them from.
        Engine::Application::SetDataPath(folder.Path().string());
        // The key is handed over as lower-case hex text, 32 characters for the 16 bytes, while the
        // IV goes in as raw bytes.
        SDK::AnalyticsSettings::EncryptionKey(
            Base::HexLower(std::string_view(reinterpret_cast<const char*>(key.data()), key.size())));
        SDK::AnalyticsSettings::EncryptionIV(iv);
        SDK::AnalyticsSettings::SaltSeed("bench");
        player.emplace();
        Engine::WebBackend::Install(std::make_shared<Engine::WebFakeBackend>());
        Context& context = Context::GetInstance();
        // Put ignores the result of PutData, so the context must be created before the first entry
        // is put.
        context.CreateContext("AnalyticsService", false);
        Put("AdjustAppToken", std::string("q8m2x7k4p9r3"));
        Put("ApplicationId", std::string("com.corvane.tessara"));
        Put("AdjustAttributionEventToken", std::string());
        Put("AdjustRevenueEventToken", std::string());
        Put("AdjustCustomEventTokenMap", Analytics::AttributionSdkAnalyticsAdapter::TokenMap{});
        // The launch benchmark seeds its records through a BufferSync, so the type chosen here has
        // to agree with it.
        Put("BufferType", SDK::Enums::BufferType::Sync);
        Put("PayloadExtras", Analytics::CorvaneAnalyticsAdapter::PayloadExtras{});
    }
    // The client, the web back end and the context are process-wide and would outlast this object.
    // The client is dropped first, while the player and the back end are still there.
    ~World() {
        SDK::ZVA::Forget();
        player.reset();
        Engine::WebBackend::Install(nullptr);
    }
    static void Put(const char* key, ::Base::Value value) {
        (void)Context::GetInstance().PutData("AnalyticsService", key, std::move(value),
                                             true);  // context exists
    }

    // A service with both back ends, awoken and started over a user of its own.
    std::shared_ptr<AnalyticsService> Boot(
        std::optional<AnalyticsService::AdapterList> adapters = std::nullopt) {
        // Without a list the empty optional goes through to the constructor, and the service makes
        // its own back ends.
        auto service = std::make_shared<AnalyticsService>(std::move(adapters));
        // No service locator runs here, so the user is injected by hand, matched by interface
        // type. This must be done before Awake; a dependency of another type is left as it is.
        for (auto* dependency : service->Dependencies()) {
            if (dependency->Dependency() == typeid(Corvane::Framework::Services::User::IUserService)) {
                dependency->Inject(
                    std::static_pointer_cast<Corvane::Framework::Services::User::IUserService>(user));
            }
        }
        service->Awake();
        service->Start();
        // No frame is stepped between Start and this check, so the service must become ready
        // within Start. Throwing here keeps a half-started service from being measured.
        if (!service->IsReady()) {
            throw std::runtime_error("bench: the analytics service did not start");
        }
        return service;
    }

    // One user is shared by the launches of a World, so making it is not part of a timed Boot. It
    // is initialised before the constructor's body, although declared last.
    std::shared_ptr<BenchUser> user = std::make_shared<BenchUser>();
};

// The end-of-game event's payload.
AnalyticsTextMap Payload() {
    return AnalyticsTextMap{{"score", "1034"}, {"moves", "37"}, {"duration", "184"}, {"level_id", "default"}};
}

void BM_AnalyticsServiceTrackEventBesideTheClient(benchmark::State& state) {
    World world;
    // Booting also sets up the static client that the peer side calls directly, so it has to
    // precede the timing.
    std::shared_ptr<AnalyticsService> service = world.Boot();
    const AnalyticsTextMap payload = Payload();
    Bench::PairTiming timing;
    for (auto _ : state) {
        // Both sides append to the one buffer, whose upload never ends: they see the same list.
        timing = Bench::Interleave([&] { service->TrackEvent("endgame", &payload); },
                                   [&] { SDK::ZVA::TrackEvent("endgame", &payload); }, 5, 40);
    }
    // The ratio becomes a percentage on top of the client's own time: 10.8 us against 10 us gives
    // 8, within the target of 10. A peer time of zero yields 0 instead of a division by zero.
    const double added = timing.peer > 0 ? (timing.ours / timing.peer - 1.0) * 100.0 : 0.0;
    state.counters["service_us"] = timing.ours * 1e6;
    state.counters["client_us"] = timing.peer * 1e6;
    Bench::Report({"analytics service: TrackEvent with both back ends, added to the client's", added, "%",
                   Bench::Target::AtMost(10), "ZVA.TrackEvent, same buffer", timing.Ratio(),
                   Bench::Target::Any()});
    service->Destroy();
}
// A single iteration is enough, because Interleave does its own repeats inside the loop's body;
// more would only overwrite the timing.
BENCHMARK(BM_AnalyticsServiceTrackEventBesideTheClient)->Iterations(1)->Unit(benchmark::kMillisecond);

// Boots through ZVApp::Init instead of World::Boot, because the forwarding from the event to
// TrackEvent is set up by the application's start-up, not by the service alone.
void BM_AnalyticsServiceFrameworkEventForwarded(benchmark::State& state) {
    World world;
    namespace App = Corvane::Framework::Core::App;
    auto null = std::make_shared<NullAdapter>();
    auto config = std::make_shared<App::ZVAppConfig>("bench-app");
    config->ServiceFactory.UserService = [] {
        return std::make_shared<Corvane::Framework::Services::User::UserService>();
    };
    config->ServiceFactory.CoreComplianceService = [] { return std::make_shared<BenchCompliance>(); };
    std::shared_ptr<AnalyticsService> service;
    // The factory stores the service in the local variable as start-up asks for it, so the
    // variable stays null until then. The capture is by reference, so the factory may only run
    // while this function does.
    config->ServiceFactory.AnalyticsService = [&] {
        service = std::make_shared<AnalyticsService>(AnalyticsService::AdapterList{null});
        return service;
    };
    App::ZVApp::Init(config);
    // Start-up needs frames to move on, so up to ten are stepped, about 0.17 s of game time,
    // stopping as soon as the service is ready. The null test comes first because the factory may
    // not have run yet.
    for (int frame = 0; frame < 10 && !(service && service->IsReady()); ++frame) {
        world.player->Step(1.0f / 60.0f);
    }
    if (!service || !service->IsReady()) {
        state.SkipWithError("the start-up did not reach its second tier");
        return;
    }
    using Corvane::Framework::Core::EventSystem::EventDispatcher;
    using Corvane::Framework::Core::EventSystem::EventPayload;
    // Holds the same five keys as the event payload below, event_name included, so that both sides
    // start from equal data.
    const AnalyticsTextMap direct{{"event_name", "endgame"},
                                  {"score", "1034"},
                                  {"moves", "37"},
                                  {"duration", "184"},
                                  {"level_id", "default"}};
    Bench::PairTiming timing;
    for (auto _ : state) {
        timing = Bench::Interleave(
            [&] {
                // The payload is built inside the timed call, so its five entries and their
                // strings count towards forwarding, while the direct side reuses one map.
                EventDispatcher::DispatchEvent("analytics_event_track",
                                               EventPayload{{"event_name", std::string("endgame")},
                                                            {"score", std::string("1034")},
                                                            {"moves", std::string("37")},
                                                            {"duration", std::string("184")},
                                                            {"level_id", std::string("default")}});
            },
            [&] { service->TrackEvent("endgame", &direct); }, 200, 50);
    }
    // The target is on the difference, since a ratio to a call that does almost nothing says
    // little: 1.5 us against 0.3 us gives 1.2, under the limit of 2.
    const double above = (timing.ours - timing.peer) * 1e6;
    state.counters["forwarded_us"] = timing.ours * 1e6;
    state.counters["direct_us"] = timing.peer * 1e6;
    Bench::Report({"analytics service: \"analytics_event_track\" forwarded, above the direct call", above,
                   "us", Bench::Target::AtMost(2), "TrackEvent called directly", timing.Ratio(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_AnalyticsServiceFrameworkEventForwarded)->Iterations(1)->Unit(benchmark::kMillisecond);

// Each round starts a new launch over the same files: a store without the install flag and a
// buffer of 100 records; Awake and Start of the service are timed.
void BM_AnalyticsServiceAwakeAndStart(benchmark::State& state) {
    World world;
    const std::filesystem::path folder = world.folder.Path();
    {
        // The seeding objects live in a block of their own, so they are gone before the files are
        // copied and the first launch is timed.
        auto store = SDK::ZVAnalytics::Storage();
        SDK::Session session(store);
        auto config = std::make_shared<SDK::ZVAConfig>(true);
        config->SetApplicationId("com.corvane.tessara").SetUserId("u").SetApplicationVersion("1.4.0");
        SDK::BufferSync seed("corvane_analytics_buffer", config, nullptr);
        for (int i = 0; i < 100; ++i) {
            seed.Send(SDK::EventFactory::CreateEvent(session, SDK::Enums::EventType::Event,
                                                     SDK::TextMap{{"score", std::to_string(i)}}, "endgame", 0,
                                                     *config));
        }
        // The store is written out and then forgotten, so that the first Boot reads it from disk
        // instead of finding the live object.
        store->Write();
        SDK::ZVAnalytics::ForgetStorage();
    }
    // A launch changes the store and the buffer, so untouched copies are kept aside and every
    // round starts from them.
    const std::filesystem::path saved = folder / "saved";
    std::filesystem::create_directory(saved);
    for (const char* name :
         {"corvane_analytics_store", "corvane_analytics_store.signature", "corvane_analytics_buffer"}) {
        // This overload throws when a source is absent, so a seeding that left out one of the
        // three files ends here.
        std::filesystem::copy_file(folder / name, saved / name);
    }
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        // The previous round's client goes before its files are replaced, which makes Boot load
        // the restored copies instead of carrying on with old state.
        SDK::ZVA::Forget();
        for (const char* name :
             {"corvane_analytics_store", "corvane_analytics_store.signature", "corvane_analytics_buffer"}) {
            // Without overwrite_existing the copy would fail, as the files are still there from
            // the seeding or the last round.
            std::filesystem::copy_file(saved / name, folder / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        state.ResumeTiming();
        // Timed by hand because a median needs each round's own value. The span covers all of
        // Boot, so constructing the service and injecting the user are included.
        const auto t0 = Clock::now();
        std::shared_ptr<AnalyticsService> service = world.Boot();
        const auto t1 = Clock::now();
        times.push_back(Seconds(t1 - t0) * 1e3);
        state.PauseTiming();
        if (!SDK::ZVA::HasPendingEvents()) {
            state.SkipWithError("the buffer did not load");
        }
        service->Destroy();
        // The timer must be running again here, since the next round opens with PauseTiming.
        state.ResumeTiming();
    }
    // The median keeps a few rounds with slow disk access from shifting the result, as they would
    // a mean.
    const double median = Bench::MedianOf(times);
    state.counters["ms"] = median;
    // There is no peer to compare with, so its name is empty and the ratio is NaN.
    Bench::Report({"analytics service: Awake + Start, both back ends, 100 buffered (median)", median, "ms",
                   Bench::Target::AtMost(5), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
// The fixed count gives the median 30 samples, rather than a number the library picks from the
// elapsed time.
BENCHMARK(BM_AnalyticsServiceAwakeAndStart)->Iterations(30)->Unit(benchmark::kMillisecond);

}  // namespace
