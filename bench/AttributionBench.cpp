// The SKAdNetwork provider's two send paths through the core attribution service on an iOS
// device: a key whose value is not higher (refused after its two reports), and an accepted update,
// whose flushed persist of the record is set against a bare flushed write of the same record.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/PreferenceStore.h"
#include "framework/attribution/AppleSKANAttributionProvider.h"
#include "framework/attribution/AttributionDevice.h"
#include "framework/attribution/IAppleSKANNativeBridge.h"
#include "framework/attribution/QNDLAttributionService.h"
#include "framework/attribution/QNDLAttributionServiceConsts.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/interfaces/Services/User/IUserService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "game/rules/Attribution/AttributionManager.h"
#include "tests/support/SilentAnalyticsService.h"

namespace {

namespace Attr = Corvane::Framework::Services::Attribution;
namespace Analytics = Corvane::Framework::Services::Analytics;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::User::IUserService;
using Consts = Attr::QNDLAttributionServiceConsts;

// A device with SKAdNetwork whose native calls cost nothing.
class DeviceBridge final : public Attr::IAppleSKANNativeBridge {
public:
    std::int64_t updates = 0;
    bool QNDL_AppleSKAN_IsSupported() override { return true; }
    void QNDL_AppleSKAN_UpdateConversionValue(std::int32_t) override { ++updates; }
    void QNDL_AppleSKAN_RegisterAppForAdNetworkAttribution() override {}
    std::int32_t QNDL_TEST(std::int32_t) override { return 0; }
};

class FirstInstallUser final : public AbstractService, public IUserService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    std::string GetUserId() override { return "0123456789abcdef0123456789abcdef"; }
    bool IsFirstInstall() override { return true; }
};

// Present, so that the reports go out; it only counts them, as what analytics does with them is
// not measured here.
class CountingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    std::int64_t tracked = 0;

    void TrackEvent(const std::string&, const Analytics::AnalyticsTextMap* data) override {
        tracked += data ? 1 : 0;
    }
};

// The size of the game's map.
constexpr std::int32_t kGameMapKeys = 64;
// Enough rising values for every accepted update the benchmark makes.
constexpr std::int32_t kRisingKeys = 200000;

// The attribution service booted on iOS over the given persistence service, the window open with
// the first-install value, and every "rise<n>" key (n from 1 to risingKeys) mapping to n.
struct Booted {
    Booted(const std::shared_ptr<IPersistencyService>& persistence, std::int32_t risingKeys) {
        Attr::AttributionEventMap map;
        map.reserve(static_cast<std::size_t>(risingKeys) + 2);
        map.insert(Attr::AppleSKANAttributionProvider::FirstInstallEventKey, 0);
        map.insert("equal", 0);
        for (std::int32_t i = 1; i <= risingKeys; ++i) {
            map.insert("rise" + std::to_string(i), i);
        }
        Context::GetInstance().CreateContext(Consts::Context::Name, true);
        const bool settings =
            Context::GetInstance().PutData(Consts::Context::Name,
                                           Consts::Context::KeySKANAttributionWindowTimeLimit, 86400, true) &&
            Context::GetInstance().PutData(Consts::Context::Name, Consts::Context::KeySKANCustomEventMap, map,
                                           true);

        Attr::AttributionDevice device;
        device.platform = Corvane::Framework::Core::Infra::Platform::Ios;
        device.skanBridge = bridge;
        service = std::make_shared<Attr::QNDLAttributionService>(device);
        loaded = settings &&
                 ServiceLocator::Instance().LoadServices(
                     ServiceBatch()
                         .Add<IPersistencyService>(persistence)
                         .Add<IUserService>(std::make_shared<FirstInstallUser>())
                         .Add<Analytics::IAnalyticsService>(analytics)
                         .Add<Corvane::Framework::Services::Attribution::IQNDLAttributionService>(service));
        loaded = loaded && service->GetProvider(Attr::AppleSKANAttributionProvider::ProviderId) != nullptr &&
                 bridge->updates == 1;
    }

    std::shared_ptr<DeviceBridge> bridge = std::make_shared<DeviceBridge>();
    std::shared_ptr<CountingAnalytics> analytics = std::make_shared<CountingAnalytics>();
    std::shared_ptr<Attr::QNDLAttributionService> service;
    bool loaded = false;
};

// A key whose value equals the current one: the attempt and the failure are reported, nothing is
// written.
void BM_Attribution_RefusedSend(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    auto persistence =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{});
    // A map of the game's size: the key equal to the current value among 63 others.
    Booted booted(persistence, kGameMapKeys - 2);
    if (!booted.loaded) {
        state.SkipWithError("the attribution service did not boot");
        return;
    }
    const std::string key = "equal";
    std::int64_t sends = 0;
    auto send = [&] {
        booted.service->SendAttributionEvent(key, nullptr);
        ++sends;
    };
    for (auto _ : state) {
        send();
    }
    state.SetItemsProcessed(state.iterations());
    std::vector<double> samples;
    for (int round = 0; round < 41; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) {
            send();
        }
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          2000);
    }
    const double ns = Bench::MedianOf(std::move(samples)) * 1e9;
    state.counters["ns"] = ns;
    // The first start reported three times; each refused send twice.
    if (booted.bridge->updates != 1 || booted.analytics->tracked != 3 + 2 * sends) {
        state.SkipWithError("a refused send changed the value or did not report");
        return;
    }
    Bench::Report({"attribution: send refused without an update (2 reports)", ns, "ns",
                   Bench::Target::AtMost(2000), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_Attribution_RefusedSend);

// An accepted update (native call, record JSON, flushed persist, three reports) against a bare
// flushed SetString of the same record, alternating in one loop over the same preference file.
void BM_Attribution_AcceptedUpdate(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder("tessara-attribution-bench");
    Engine::PreferenceStore store((folder.Path() / "prefs.dat").string());
    auto adapter = std::make_shared<PlayerPrefsAdapter>(store, false, "");
    auto persistence =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
    Booted booted(persistence, kRisingKeys);
    if (!booted.loaded) {
        state.SkipWithError("the attribution service did not boot");
        return;
    }
    const auto skan = std::dynamic_pointer_cast<Attr::AppleSKANAttributionProvider>(
        booted.service->GetProvider(Attr::AppleSKANAttributionProvider::ProviderId));
    std::vector<std::string> keys;
    keys.reserve(kRisingKeys);
    for (std::int32_t i = 1; i <= kRisingKeys; ++i) {
        keys.push_back("rise" + std::to_string(i));
    }
    std::size_t next = 0;
    auto ours = [&] { booted.service->SendAttributionEvent(keys[next++ % keys.size()], nullptr); };
    const std::string record = skan->Data()->ToJson();
    auto peer = [&] {
        persistence->SetString(Attr::AppleSKANAttributionProvider::PersistencyKey, record, true);
    };

    for (auto _ : state) {
        ours();
    }
    state.SetItemsProcessed(state.iterations());
    const Bench::PairTiming t = Bench::Interleave(ours, peer, 10, 61);
    if (next > keys.size() || booted.bridge->updates != static_cast<std::int64_t>(next) + 1) {
        state.SkipWithError("not every send was an accepted update");
        return;
    }
    state.counters["ours_us"] = t.ours * 1e6;
    state.counters["setstring_us"] = t.peer * 1e6;
    Bench::Report({"attribution: accepted update (flushed persist)", t.ours * 1e6, "us", Bench::Target::Any(),
                   "bare flushed SetString of the record", t.ours / t.peer, Bench::Target::AtMost(1.1)});
}
BENCHMARK(BM_Attribution_AcceptedUpdate)->Iterations(200);

}  // namespace

// The game's conversion-value map as the settings build it at launch, its debug table filtered
// out by the logger's level.
static void BM_Attribution_GameEventMap(benchmark::State& state) {
    Base::ResetAllSingletons();
    Corvane::Framework::Logging::Logger::Factory::Create<AttributionManager>().Level(
        Corvane::Framework::Logging::LogLevel::Warn);
    const AttributionManager& manager = AttributionManager::Instance();
    std::size_t entries = 0;
    for (auto _ : state) {
        AttributionManager::AttributionEventMap map = manager.GetAttributionEventMap();
        entries = map.size();
        benchmark::DoNotOptimize(map);
    }
    if (entries != 64) {
        state.SkipWithError("the map does not hold 64 entries");
        return;
    }
    std::vector<double> samples;
    for (int round = 0; round < 7; ++round) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < 2000; ++i) {
            benchmark::DoNotOptimize(manager.GetAttributionEventMap());
        }
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          2000);
    }
    const double us = Bench::MedianOf(std::move(samples)) * 1e6;
    state.counters["us"] = us;
    Bench::Report({"attribution: the game's event map (debug table filtered out)", us, "us",
                   Bench::Target::AtMost(20), "", std::numeric_limits<double>::quiet_NaN(),
                   Bench::Target::Any()});
}
BENCHMARK(BM_Attribution_GameEventMap);
