/*
 * Times two player services: a haptic trigger passed on to an adapter, and the start of a user
 * service whose id is already stored. The haptic case loads its service through the service
 * locator and compares a call through it with a direct call to the same adapter. The user case
 * does without the locator: it hands a woken persistency service to each new user service itself,
 * then clocks only Start. Both publish their figures through Bench::Report.
 */
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/PreferenceStore.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/haptic/HapticService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"

namespace {

using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::HapticService::HapticService;
using Corvane::Framework::Services::HapticService::HapticType;
using Corvane::Framework::Services::HapticService::IHapticAdapter;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;
using Corvane::Framework::Services::User::UserService;

// Counts the patterns it is asked for, by type.
class CountingAdapter final : public IHapticAdapter {
public:
    void Init() override {}
    // The remainder keeps the index inside the array for any enum value: 9 would be counted in
    // slot 1.
    void TriggerHaptic(HapticType type) override { ++counts[static_cast<std::size_t>(type) % counts.size()]; }
    void Destroy() override {}
    bool IsSupported() override { return true; }
    std::array<std::int64_t, 8> counts{};
};

// The haptic service booted with a counting adapter, playing the game's three impact strengths.
void BM_Haptic_TriggerHaptic(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    // Kept in a local as well as given to the service, because the comparison below calls this
    // same adapter directly.
    auto adapter = std::make_shared<CountingAdapter>();
    auto service = std::make_shared<HapticService>(adapter);
    // The persistency service is registered under its interface type and with an empty adapter
    // list, so it is given no store to write to.
    if (!ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IPersistencyService>(
                    std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{}))
                .Add<HapticService>(service))) {
        state.SkipWithError("the services did not load");
        // SkipWithError only marks the run as failed and does not leave the function, so the
        // return is needed.
        return;
    }
    // Four entries for three strengths, so that the index can be masked with 3; light impacts are
    // therefore half of the calls.
    constexpr HapticType kTypes[] = {HapticType::LightImpact, HapticType::MediumImpact,
                                     HapticType::HeavyImpact, HapticType::LightImpact};
    std::size_t n = 0;
    // Takes n by reference, as the direct call below does, so both step through one shared
    // sequence.
    auto trigger = [&] { service->TriggerHaptic(kTypes[n++ & 3]); };
    for (auto _ : state) {
        trigger();
    }
    state.SetItemsProcessed(state.iterations());
    // A separate measurement after the library's loop, giving seconds per call for the service and
    // for the bare adapter; 2e-8 becomes 20 ns.
    const Bench::PairTiming t = Bench::Interleave(
        trigger, [&] { adapter->TriggerHaptic(kTypes[n++ & 3]); }, 1000, 400);
    const double ns = t.ours * 1e9;
    state.counters["ns_per_call"] = ns;
    state.counters["adapter_ns"] = t.peer * 1e9;
    benchmark::DoNotOptimize(adapter->counts);
    // The ratio is service time over adapter time: 30 ns against 10 ns would give 3, so a larger
    // number means more overhead in the service.
    Bench::Report({"haptic: TriggerHaptic through a counting adapter", ns, "ns", Bench::Target::AtMost(50),
                   "the adapter called directly", ns / (t.peer * 1e9), Bench::Target::Any()});
}
BENCHMARK(BM_Haptic_TriggerHaptic)->MinTime(0.5);

// A start of the user service that finds its id stored: the read, and the flushed write of the id,
// which saves the preference file. Each iteration starts a new service over the same store.
void BM_User_StartWithAStoredId(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder("tessara-user-bench");
    Engine::PreferenceStore store((folder.Path() / "prefs.dat").string());
    auto adapter = std::make_shared<PlayerPrefsAdapter>(store, false, "");
    auto persistence =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
    persistence->Awake();
    // Stored before any user service starts, so that each Start takes the path of a returning
    // player.
    persistence->SetString("userService_UserId", "0123456789abcdef0123456789abcdef", true);
    // Shares ownership with persistence but points at its interface part. A void pointer carries
    // no type, so the address must already be that of IPersistencyService for a cast back to that
    // interface to be valid.
    const std::shared_ptr<void> asDependency(persistence,
                                             static_cast<IPersistencyService*>(persistence.get()));

    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        // A new object each time, since the figure is that of a first Start; building it and
        // injecting its dependency happen while the timer is paused.
        auto user = std::make_shared<UserService>();
        for (auto* dependency : user->Dependencies()) {
            // The list may hold other types, so the pointer goes only to the entry that asks for
            // this interface.
            if (dependency->Dependency() == typeid(IPersistencyService)) {
                dependency->Inject(asDependency);
            }
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        user->Start();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // Checks, outside the clocked span, that the stored id was really found; otherwise the
        // samples would measure a first install instead.
        if (user->IsFirstInstall()) {
            state.SkipWithError("the stored id was not found");
            // The loop has to be left by hand after SkipWithError, as the call does not end the
            // current pass.
            break;
        }
    }
    const double median = Bench::Percentile(micros, 0.5);
    const double p99 = Bench::Percentile(micros, 0.99);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    // No peer exists for this figure, hence the empty name and the NaN in place of a ratio.
    Bench::Report({"user: Start with a stored id (flushed write), median", median, "us", Bench::Target::Any(),
                   "", std::nan(""), Bench::Target::Any()});
    Bench::Report({"user: Start with a stored id (flushed write), p99", p99, "us", Bench::Target::Any(), "",
                   std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_User_StartWithAStoredId)->Unit(benchmark::kMicrosecond);

}  // namespace
