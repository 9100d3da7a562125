// The game's ad pacing on its game-over path, over an ad service that answers from two flags:
// - a paced interstitial declined because the minimum interval has not passed (one is loaded);
// - a paced interstitial declined because none is loaded while one is loading already, so that
//   its prepare asks for nothing.
// Both with the system's local clock, "ads_cfg" loaded and the services registered as the game
// registers them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Player.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Services/AdManager.h"

namespace {

namespace Ads = Corvane::Framework::Services::Advertising;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// An ad service whose interstitial is loaded, or loading, as set; it counts what it is asked to do.
class FlagAdService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                            public IAdvertisingService {
public:
    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    bool IsBannerShown() override { return false; }
    void ShowBanner() override {}
    void HideBanner() override {}
    void SetBannerPosition(Ads::BannerPosition) override {}
    void ShowInterstitial(const std::string&, bool) override { ++shows; }
    void PrepareInterstitial(const std::string&) override { ++prepares; }
    bool IsInterstitialLoaded(const std::string&) override { return loaded; }
    bool IsInterstitialLoading(const std::string&) override { return loading; }
    bool CanShowInterstitial(const std::string&) override { return loaded; }
    void EnableRewardedVideo() override {}
    void PrepareRewardedVideo(const std::string&) override {}
    void ShowRewardedVideo(const std::string&, bool) override {}
    bool IsRewardedVideoLoaded(const std::string&) override { return false; }
    bool IsRewardedVideoLoading(const std::string&) override { return true; }
    bool CanShowRewardedVideo(const std::string&) override { return false; }
    void ResetListeners() override {}
    void AddListener(Ads::AdEvent, const Ads::AdEventListener&, bool) override {}
    void RemoveListener(Ads::AdEvent, const Ads::AdEventListener&) override {}

    bool loaded = false;
    bool loading = false;
    std::int64_t shows = 0;
    std::int64_t prepares = 0;
};

// Seconds per call of fn: the median over rounds of calls back to back.
template <class F>
double SecondsPerCall(F&& fn, int calls, int rounds) {
    std::vector<double> samples;
    for (int r = 0; r < rounds; ++r) {
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < calls; ++i) {
            fn();
        }
        samples.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                          calls);
    }
    return Bench::MedianOf(std::move(samples));
}

struct DeclineCase {
    const char* figure;
    bool loaded;
    double target;
};

void BM_AdPacing_InterstitialDeclined(benchmark::State& state) {
    static const DeclineCase cases[] = {
        {"ad pacing: interstitial declined within the interval", true, 2e6},
        {"ad pacing: interstitial declined, none loaded (one loading)", false, 1e6},
    };
    const DeclineCase& c = cases[state.range(0)];
    Bench::QuietSingletons quiet;
    Engine::Player player;
    ConfigManager::LoadFromText(
        "Data/AdsConfig",
        R"({"ads_cfg": {"AdsConfig": {"isInterstitialEnabled": true, "minInterstitialInterval": 90.0}}})");
    auto ads = std::make_shared<FlagAdService>();
    auto pacing = std::make_shared<AdManager>();
    if (!ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IAdvertisingService>(ads).Add<AdManager>(pacing))) {
        state.SkipWithError("the services do not start");
        return;
    }
    ads->loading = true;  // the preload's request of Initialize is under way
    pacing->Initialize();
    ads->loaded = c.loaded;
    ads->loading = !c.loaded;
    ads->prepares = 0;

    for (auto _ : state) {
        pacing->ShowInterstitialWithRules();
    }
    const double seconds = SecondsPerCall([&] { pacing->ShowInterstitialWithRules(); }, 200000, 21);
    if (ads->shows != 0 || ads->prepares != 0) {
        state.SkipWithError("the pacing showed or prepared an interstitial");
        return;
    }
    state.counters["decisions/s"] = 1.0 / seconds;
    Bench::Report({c.figure, 1.0 / seconds, "decisions/s", Bench::Target::AtLeast(c.target), "", kNaN,
                   Bench::Target::Any()});
}
BENCHMARK(BM_AdPacing_InterstitialDeclined)->Arg(0)->Arg(1);

}  // namespace
