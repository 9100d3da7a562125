// The ad foundations on the paths the ad service takes at every request and callback:
// - a placement lookup of the ad unit store on a phone, on a cramped tablet (the banner fallback)
//   and in test mode, and the reverse lookup of a network id in the game's table;
// - one ad event dispatched to ten persistent and two one-shot listeners (the one-shot ones added
//   again before each dispatch), its Debug line filtered out by the level;
// - the eleven mediated network configurations built from the production ads context, the CCPA
//   listener already loaded.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "framework/ads/AdListenerRegistry.h"
#include "framework/ads/AdUnitIDStore.h"
#include "framework/ads/AdsContext.h"
#include "framework/ads/AdsSettings.h"
#include "framework/ads/Networks/AdColonyAndroid.h"
#include "framework/ads/Networks/AdmobAndroid.h"
#include "framework/ads/Networks/AppLovinAndroid.h"
#include "framework/ads/Networks/ChartboostAndroid.h"
#include "framework/ads/Networks/EngineAdsAndroid.h"
#include "framework/ads/Networks/FacebookAndroid.h"
#include "framework/ads/Networks/FyberAndroid.h"
#include "framework/ads/Networks/InMobiAndroid.h"
#include "framework/ads/Networks/IronSourceAndroid.h"
#include "framework/ads/Networks/SmaatoAndroid.h"
#include "framework/ads/Networks/VungleAndroid.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/PersistencyService.h"
#include "tests/framework/ads/FakeComplianceService.h"
#include "tests/framework/ads/ProductionContext.h"

namespace {

namespace Ads = Corvane::Framework::Services::Advertising;
namespace Compliance = Corvane::Framework::Services::Compliance;
using Ads::AdDeviceType;
using Ads::AdType;
using Ads::AdUnitInfo;

// Fills the ratio slot of the reports, none of which compares its figure with a peer here.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Seconds per call of fn: the median over rounds of calls back to back.
template <class F>
double SecondsPerCall(F&& fn, int calls, int rounds) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        // The clock is read once before and once after a whole round, so its cost is spread over
        // all calls of that round.
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            fn();
        }
        // Each sample is already per call: a round of 100000 calls that took 5 ms gives 50 ns. The
        // callers ask for 21 rounds, and an odd number has a true middle sample as its median.
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          calls);
    }
    return Bench::MedianOf(std::move(samples));
}

// The game's table with dummy network ids.
std::vector<AdUnitInfo> GameTable() {
    // Placement names repeat across phone and tablet, so a name alone does not identify a row; the
    // device type is needed too. The network ids are unique, with a for phones and b for tablets.
    // The order matters to the reverse lookup, which looks for the last row.
    return {
        {AdDeviceType::Mobile, "BANNER", "a0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Mobile, "INTERSTITIAL", "a0000000000000000000000000000002", AdType::Interstitial},
        {AdDeviceType::Mobile, "REWARDED_VID", "a0000000000000000000000000000003", AdType::RewardedVideo},
        {AdDeviceType::Tablet, "BANNER", "b0000000000000000000000000000001", AdType::Banner},
        {AdDeviceType::Tablet, "INTERSTITIAL", "b0000000000000000000000000000002", AdType::Interstitial},
        {AdDeviceType::Tablet, "REWARDED_VID", "b0000000000000000000000000000003", AdType::RewardedVideo},
    };
}

void SetTestUnits() {
    // Counting from 10 keeps the suffix at two digits, so all six ids have the same length: phones
    // get 10 to 12 and tablets 13 to 15. The leading c sets them apart from the ids of the game's
    // table.
    int n = 0;
    for (AdDeviceType device : {AdDeviceType::Mobile, AdDeviceType::Tablet}) {
        for (AdType type : {AdType::Banner, AdType::Interstitial, AdType::RewardedVideo}) {
            Ads::AdsSettings::TestAdUnitId(device, type,
                                           "c00000000000000000000000000000" + std::to_string(10 + n++));
        }
    }
}

// One row per benchmark argument: the screen and mode to set up, the placement to ask for and the
// name under which the figure is reported.
struct LookupCase {
    const char* figure;
    Ads::ScreenMetrics screen;
    bool testMode;
    const char* infoId;
};

void BM_AdUnitLookup(benchmark::State& state) {
    const LookupCase cases[] = {
        {"ads: GetAdUnitInfo, phone", {1080, 1920, 420.0f}, false, "INTERSTITIAL"},
        {"ads: GetAdUnitInfo, cramped tablet banner", {1455, 2048, 320.0f}, false, "BANNER"},
        {"ads: GetAdUnitInfo, test mode", {1080, 1920, 420.0f}, true, "REWARDED_VID"},
    };
    // The argument is used directly as an index, so a new row also needs its own Arg in the
    // registration below, and an Arg without a row would read past the array.
    const LookupCase& c = cases[state.range(0)];
    Bench::QuietSingletons quiet;
    // The test units are set in all three cases, so the rows differ only in screen, mode and
    // placement. Settings and screen are in place before the store is built.
    SetTestUnits();
    Ads::AdsSettings::Screen(c.screen);
    Ads::AdUnitIDStore store(GameTable(), c.testMode);
    // The string is built once, so the lookups are not charged for converting a character pointer
    // on each call.
    const std::string infoId = c.infoId;
    bool found = false;
    // The call comes first in the condition because it sets found, which is read after it. A
    // lookup that fails could be quicker than one that succeeds, so it must not be timed as if it
    // had worked.
    if (!store.GetAdUnitInfo(infoId, found) || !found) {
        state.SkipWithError("the placement does not resolve");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAdUnitInfo(infoId, found));
    }
    // The reported figure comes from this separate run of 21 rounds of 100000 calls, not from the
    // library's loop above, which chooses its own number of iterations.
    const double seconds =
        SecondsPerCall([&] { benchmark::DoNotOptimize(store.GetAdUnitInfo(infoId, found)); }, 100000, 21);
    // The inverse turns time into a rate: 50 ns per lookup is 20 million per second, and the
    // target of 1e7 allows 100 ns.
    state.counters["lookups/s"] = 1.0 / seconds;
    Bench::Report(
        {c.figure, 1.0 / seconds, "lookups/s", Bench::Target::AtLeast(1e7), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_AdUnitLookup)->Arg(0)->Arg(1)->Arg(2);

void BM_AdUnitReverseLookup(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    // Test mode is off, so that the id looked up below is one from the game's table.
    Ads::AdUnitIDStore store(GameTable(), false);
    // The last unit of the table: the whole list is scanned.
    const std::string id = "b0000000000000000000000000000003";
    // An id that is not found gives a null result, which would still cost a full scan and so pass
    // unnoticed in the timing.
    if (!store.GetAdUnitInfoByAdUnitId(id)) {
        state.SkipWithError("the id does not resolve");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.GetAdUnitInfoByAdUnitId(id));
    }
    const double seconds =
        SecondsPerCall([&] { benchmark::DoNotOptimize(store.GetAdUnitInfoByAdUnitId(id)); }, 100000, 21);
    state.counters["lookups/s"] = 1.0 / seconds;
    Bench::Report({"ads: GetAdUnitInfoByAdUnitId, last of the game's table", 1.0 / seconds, "lookups/s",
                   Bench::Target::AtLeast(1e7), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_AdUnitReverseLookup);

void BM_AdEventDispatch(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    auto& logger =
        Corvane::Framework::Logging::Logger::Factory::Create("Corvane.Bench.Ads.MediationAdService");
    // The registry gets a real logger, so the cost of deciding that the Debug line is not wanted
    // is part of each dispatch.
    Ads::AdListenerRegistry registry(true, &logger);
    std::int64_t calls = 0;
    const Ads::AdEvent event = Ads::AdEvent::RewardedLoaded;
    // These ten are added once with the one-shot flag off and stay registered through all
    // dispatches.
    for (int i = 0; i < 10; ++i) {
        registry.Add(event,
                     Ads::AdEventListener(
                         [&calls](Ads::AdEvent, const std::shared_ptr<const Ads::AdEventData>&) { ++calls; }),
                     false);
    }
    // The two one-shot listeners are built once and kept, so a dispatch pays for adding them but
    // not for creating them.
    const Ads::AdEventListener once1(
        [&calls](Ads::AdEvent, const std::shared_ptr<const Ads::AdEventData>&) { ++calls; });
    const Ads::AdEventListener once2(
        [&calls](Ads::AdEvent, const std::shared_ptr<const Ads::AdEventData>&) { ++calls; });
    // The event data is shared by all dispatches, so making it is not part of the figure.
    auto data = std::make_shared<const Ads::AdEventData>(
        std::make_shared<const AdUnitInfo>(AdDeviceType::Mobile, "REWARDED_VID", "a3", AdType::RewardedVideo),
        "", Ads::AdEventData::NetworkDataMap());
    // Firing uses up the one-shot listeners, so they are added again each time. Without that,
    // later dispatches would reach 10 listeners instead of 12.
    const auto dispatch = [&] {
        registry.Add(event, once1, true);
        registry.Add(event, once2, true);
        registry.Fire(event, data);
    };
    dispatch();
    // Ten persistent and two one-shot calls make 12. The comparison holds just after the first
    // dispatch, since the counter goes on rising: the next one takes it to 24.
    if (calls != 12) {
        state.SkipWithError("not every listener was called");
        return;
    }
    for (auto _ : state) {
        dispatch();
    }
    const double seconds = SecondsPerCall(dispatch, 20000, 21);
    // Keeps the counter's final value in use, so the compiler cannot remove the increments that
    // are the listeners' whole work.
    benchmark::DoNotOptimize(calls);
    state.counters["dispatches/s"] = 1.0 / seconds;
    // The target of 2e6 dispatches per second leaves 500 ns for one, which includes adding the two
    // one-shot listeners as well as the 12 calls.
    Bench::Report({"ads: dispatch to 10 persistent + 2 one-shot listeners", 1.0 / seconds, "dispatches/s",
                   Bench::Target::AtLeast(2e6), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_AdEventDispatch);

// Does the whole job anew on each call: it reads the context, builds the network objects, counts
// them and destroys them on return, so all of that is in the timing.
std::size_t BuildElevenNetworks() {
    const auto f =
        Ads::AdsContext::Fetcher::Create(Corvane::Framework::Core::Context::Context::GetInstance());
    std::vector<std::unique_ptr<Ads::MediatedNetwork>> networks;
    // Matches the eleven insertions below, so the vector allocates once and never moves its
    // elements. A network added to the list should raise it.
    networks.reserve(11);
    networks.push_back(std::make_unique<Ads::AppLovinAndroid>());
    networks.push_back(std::make_unique<Ads::AdmobAndroid>());
    networks.push_back(
        std::make_unique<Ads::ChartboostAndroid>(f.GetChartboostAppId(), f.GetChartboostAppSignature()));
    networks.push_back(std::make_unique<Ads::FacebookAndroid>(f.GetFacebookPlacementIds()));
    networks.push_back(std::make_unique<Ads::IronSourceAndroid>(f.GetIronSourceApplicationKey()));
    networks.push_back(std::make_unique<Ads::AdColonyAndroid>(f.GetAdColonyAppId(), f.GetAdColonyAllZoneIds(),
                                                              std::nullopt));
    networks.push_back(std::make_unique<Ads::VungleAndroid>(f.GetVungleAppId()));
    networks.push_back(std::make_unique<Ads::EngineAdsAndroid>(f.GetEngineAdsGameId()));
    networks.push_back(std::make_unique<Ads::FyberAndroid>(f.GetFyberAppId()));
    networks.push_back(std::make_unique<Ads::SmaatoAndroid>(f.GetSmaatoPublisherId()));
    networks.push_back(std::make_unique<Ads::InMobiAndroid>(f.GetInMobiAccountId()));
    // Counts the networks that ended up with a configuration. The caller compares the count with
    // what the context should give, and returning it also gives the timed loop a value to hold on
    // to.
    std::size_t configured = 0;
    for (const auto& network : networks) {
        configured += network->NetworkConfiguration != nullptr;
    }
    return configured;
}

void BM_ElevenNetworkConfigurations(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    using Corvane::Framework::Core::Services::Base::ServiceBatch;
    using Corvane::Framework::Core::Services::Base::ServiceLocator;
    // The services have to be loaded before the first build, which loads the CCPA listener.
    // Persistence gets an empty adapter list, so no data store stands behind it.
    ServiceBatch batch;
    // a compliance service that never had an answer
    batch.Add<Compliance::IComplianceService>(std::make_shared<AdsTest::FakeComplianceService>())
        .Add<Corvane::Framework::Services::Persistence::IPersistencyService>(
            std::make_shared<Corvane::Framework::Services::Persistence::PersistencyService>(
                std::vector<std::shared_ptr<
                    Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter>>{}));
    if (!ServiceLocator::Instance().LoadServices(batch)) {
        state.SkipWithError("the services did not load");
        return;
    }
    // Fills the same singleton that BuildElevenNetworks reads, so it has to come before the first
    // build.
    AdsTest::FillProductionContext(Corvane::Framework::Core::Context::Context::GetInstance());
    // The first build loads the CCPA listener; the ad service builds the list once per start.
    if (BuildElevenNetworks() != 8) {
        state.SkipWithError("the production context does not give eight configurations");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(BuildElevenNetworks());
    }
    // 21 rounds of 2000 builds, fewer calls per round than in the lookups because one call here
    // builds eleven objects.
    const double seconds = SecondsPerCall([] { benchmark::DoNotOptimize(BuildElevenNetworks()); }, 2000, 21);
    state.counters["us"] = seconds * 1e6;
    Bench::Report({"ads: eleven network configurations from the production context", seconds * 1e6, "us",
                   Bench::Target::AtMost(50.0), "", kNaN, Bench::Target::Any()});
}
BENCHMARK(BM_ElevenNetworkConfigurations)->Unit(benchmark::kMicrosecond);

}  // namespace
