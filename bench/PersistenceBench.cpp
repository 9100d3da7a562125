/*
 * Times a persistence service that stores through an adapter into a preference file in a temporary
 * folder. The read and small write cases share one pattern: PersistenceBenchSetup wakes a service,
 * FillService gives it 1,000 keys of mixed types, and the first 16 keys are then rewritten with
 * the type under test. The other three cases, which are bulk first writes, a full persist and a
 * start-up from disk, also take their own clock samples, so that set-up and teardown stay out of
 * the figures they publish. PersistenceBenchSetup resets the singletons before and after its use,
 * so one run does not inherit them from another.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/Reset.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Debug.h"
#include "engine/PreferenceStore.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"

namespace {

using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter;

// A fresh folder for the store file, removed at the end.
class PersistenceBenchFolder : public Bench::TempFolder {
public:
    PersistenceBenchFolder() : TempFolder("tessara-persist-bench") {}
    std::string File() const { return (Path() / "prefs.dat").string(); }
};

// A woken service over a preference-store adapter over a store in a fresh folder.
struct PersistenceBenchSetup {
    // Members are built in the order they are declared, not in the order of this list, so the
    // folder exists before the store is given a path inside it.
    PersistenceBenchSetup()
        : store(folder.File()),
          adapter(std::make_shared<PlayerPrefsAdapter>(store, false, "")),
          service(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter}) {
        service.Awake();
    }
    // A destructor's body runs before its members go, so the singletons are reset while the
    // service, adapter and store still exist.
    ~PersistenceBenchSetup() { ::Base::ResetAllSingletons(); }

    // The result is constant; it exists so that the call can serve as a member's initializer and
    // so run before the other members are built.
    static bool Quiet() {
        ::Base::ResetAllSingletons();
        Engine::Debug::SetConsoleEnabled(false);
        return true;
    }

    // Must stay the first member: the reset has to happen before the folder, store, adapter and
    // service are constructed.
    bool quiet = Quiet();
    PersistenceBenchFolder folder;
    // Declared after the folder and so destroyed before it: the store is gone by the time its
    // directory is removed.
    Engine::PreferenceStore store;
    std::shared_ptr<PlayerPrefsAdapter> adapter;
    PersistencyService service;
};

// Names depend on the index alone, so BenchKeys(16) gives the first 16 names of BenchKeys(1000).
// The benchmarks rely on this to hit keys that FillService has already written.
std::vector<std::string> BenchKeys(int count) {
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
        keys.push_back(::Base::Format("key_{0}", i));
    }
    return keys;
}

// Every value type, a third of the keys texts, like the game's own mix.
void FillService(PersistencyService& service, const std::vector<std::string>& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
        // The index picks the type: key_0 gets the int 0, key_1 the float 0.5, key_2 a text and
        // key_3 a bool, then key_4 is an int again.
        switch (i % 4) {
            case 0:
                service.SetInt(keys[i], static_cast<std::int32_t>(i), false);
                break;
            case 1:
                service.SetFloat(keys[i], static_cast<float>(i) * 0.5f, false);
                break;
            case 2:
                service.SetString(keys[i], ::Base::Format("a saved text of key {0}", i), false);
                break;
            default:
                // Only odd indexes of the form 4k + 3 get here, and the test makes them alternate:
                // 3 gives true, 7 gives false, 11 gives true.
                service.SetBool(keys[i], i % 8 == 3, false);
                break;
        }
    }
}

void SetRate(benchmark::State& state) {
    Bench::ItemRate(state, "ops/s");
}

// Cached reads over 16 keys of 1,000.
void BM_Persistency_GetIntCached(benchmark::State& state) {
    PersistenceBenchSetup setup;
    FillService(setup.service, BenchKeys(1000));
    std::vector<std::string> keys = BenchKeys(16);
    // FillService left ints only in key_0, key_4, key_8 and key_12 of these; this makes all 16
    // ints, so that the loop reads one type.
    for (std::size_t i = 0; i < keys.size(); ++i) {
        setup.service.SetInt(keys[i], static_cast<std::int32_t>(i), false);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        // The mask walks the 16 keys in a ring without a division, which works because 16 is a
        // power of two: n = 17 reads key_1.
        benchmark::DoNotOptimize(setup.service.GetInt(keys[n++ & 15], 0));
    }
    SetRate(state);
}
BENCHMARK(BM_Persistency_GetIntCached);

void BM_Persistency_GetStringCached(benchmark::State& state) {
    PersistenceBenchSetup setup;
    FillService(setup.service, BenchKeys(1000));
    std::vector<std::string> keys = BenchKeys(16);
    for (const auto& key : keys) {
        setup.service.SetString(key, "tutorial", false);
    }
    // Built once outside the loop, so that making the default is not part of the measured read.
    const std::string def;
    std::size_t n = 0;
    for (auto _ : state) {
        // The string is made and destroyed in each pass, so its cost belongs to the figure.
        std::string value = setup.service.GetString(keys[n++ & 15], def);
        benchmark::DoNotOptimize(value.data());
    }
    SetRate(state);
}
BENCHMARK(BM_Persistency_GetStringCached);

// Writes through to the preference-store adapter without flush, to keys already written.
void BM_Persistency_SetIntNoFlush(benchmark::State& state) {
    PersistenceBenchSetup setup;
    FillService(setup.service, BenchKeys(1000));
    std::vector<std::string> keys = BenchKeys(16);
    for (const auto& key : keys) {
        setup.service.SetInt(key, 0, false);
    }
    std::int32_t n = 0;
    for (auto _ : state) {
        // The value grows with every call, so successive writes to a key differ: key_0 gets 0,
        // then 16, then 32.
        setup.service.SetInt(keys[static_cast<std::size_t>(n) & 15], n, false);
        ++n;
    }
    SetRate(state);
}
BENCHMARK(BM_Persistency_SetIntNoFlush);

void BM_Persistency_SetStringNoFlush(benchmark::State& state) {
    PersistenceBenchSetup setup;
    FillService(setup.service, BenchKeys(1000));
    std::vector<std::string> keys = BenchKeys(16);
    const std::string values[2] = {"enabled", "disabled"};
    for (const auto& key : keys) {
        setup.service.SetString(key, values[0], false);
    }
    std::size_t n = 0;
    for (auto _ : state) {
        setup.service.SetString(keys[n & 15], values[n & 1], false);
        ++n;
    }
    SetRate(state);
}
BENCHMARK(BM_Persistency_SetStringNoFlush);

// 10,000 keys written for the first time, without flush, through a woken service into the
// preference-store adapter: each new key reaches its stored index at once, at a cost that must not
// grow with the keys already listed.
void BM_Persistency_10000NewKeysNoFlush(benchmark::State& state) {
    // Formatted once before the loop; the samples then cover the writes and the formatting of the
    // text values, but not that of the key names.
    const std::vector<std::string> keys = BenchKeys(10000);
    std::vector<double> millis;
    for (auto _ : state) {
        state.PauseTiming();
        // Keys are new to a service only once, so each pass needs its own setup. Holding it by
        // pointer lets it be destroyed below while the timer is paused.
        auto setup = std::make_unique<PersistenceBenchSetup>();
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        FillService(setup->service, keys);
        const auto end = std::chrono::steady_clock::now();
        millis.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        state.PauseTiming();
        benchmark::DoNotOptimize(setup->store.HasKey(PlayerPrefsAdapter::DbIntKeys));
        setup.reset();
        state.ResumeTiming();
    }
    const double median = Bench::Percentile(millis, 0.5);
    state.counters["median_ms"] = median;
    Bench::Figure figure;
    figure.name = "persistence: 10,000 new keys without flush";
    figure.value = median;
    figure.unit = "ms";
    // In milliseconds for the whole batch: 20 ms over 10,000 keys allows 2 microseconds a key.
    figure.target = Bench::Target::AtMost(20);
    Bench::Report(std::move(figure));
}
// The fixed count gives the median 15 samples and bounds the untimed building and teardown that
// comes with each pass.
BENCHMARK(BM_Persistency_10000NewKeysNoFlush)->Unit(benchmark::kMillisecond)->Iterations(15);

// PersistData with 1,000 keys: all five indexes rewritten and the store saved to disk.
void BM_Persistency_PersistData1000Keys(benchmark::State& state) {
    PersistenceBenchSetup setup;
    std::vector<std::string> keys = BenchKeys(1000);
    FillService(setup.service, keys);
    std::vector<double> micros;
    std::int32_t n = 0;
    for (auto _ : state) {
        setup.service.SetInt(keys[0], ++n, false);  // each save has changed content
        // Starts after the SetInt, so the published percentiles cover PersistData alone, while the
        // library's own time for the pass includes both.
        const auto start = std::chrono::steady_clock::now();
        setup.service.PersistData();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = Bench::Percentile(micros, 0.5);
    state.counters["p99_us"] = Bench::Percentile(micros, 0.99);
}
BENCHMARK(BM_Persistency_PersistData1000Keys)->Unit(benchmark::kMicrosecond);

// Start-up over a stored file of 1,000 keys: the store read, the adapter's indexes read, and the
// service's wake-up (persist every adapter, then load every listed key).
void BM_Persistency_StartupSync1000Keys(benchmark::State& state) {
    // Declared outside the block below, because the file written there must still be present for
    // every timed start.
    PersistenceBenchFolder folder;
    {
        Engine::PreferenceStore store(folder.File());
        auto adapter = std::make_shared<PlayerPrefsAdapter>(store, false, "");
        PersistencyService service(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
        FillService(service, BenchKeys(1000));
        // FillService writes without flush, so this is the step that saves the keys and their
        // indexes to the file. The block then ends, and this first store is closed before the loop
        // opens the file again.
        service.PersistData();
    }
    Bench::QuietSingletons quiet;
    std::vector<double> micros;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        Engine::PreferenceStore store(folder.File());
        auto adapter = std::make_shared<PlayerPrefsAdapter>(store, false, "");
        PersistencyService service(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
        service.Awake();
        // Taken before the key count is read and before the service, adapter and store are
        // destroyed, so neither enters the samples.
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(service.GetKeys().size());
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    state.counters["median_us"] = Bench::Percentile(micros, 0.5);
    state.counters["p99_us"] = Bench::Percentile(micros, 0.99);
}
BENCHMARK(BM_Persistency_StartupSync1000Keys)->Unit(benchmark::kMicrosecond);

}  // namespace
