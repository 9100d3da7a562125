#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Audio/RecordingAudioOutput.h"
#include "engine/Backend/Backends.h"
#include "engine/Player.h"
#include "engine/PreferenceStore.h"
#include "engine/Resources.h"
#include "framework/audio/AudioService.h"
#include "framework/audio/AudioServiceConsts.h"
#include "framework/core/Context/ContextBuilder.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/haptic/HapticService.h"
#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/user/UserService.h"

namespace {

using Corvane::Framework::Core::Context::ContextBuilder;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Audio::AudioService;
using Corvane::Framework::Services::Audio::AudioServiceConsts;
using Corvane::Framework::Services::Audio::IAudioService;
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
    void TriggerHaptic(HapticType type) override { ++counts[static_cast<std::size_t>(type) % counts.size()]; }
    void Destroy() override {}
    bool IsSupported() override { return true; }
    std::array<std::int64_t, 8> counts{};
};

// The haptic service booted with a counting adapter, playing the game's three impact strengths.
void BM_Haptic_TriggerHaptic(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    auto adapter = std::make_shared<CountingAdapter>();
    auto service = std::make_shared<HapticService>(adapter);
    if (!ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IPersistencyService>(
                    std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{}))
                .Add<HapticService>(service))) {
        state.SkipWithError("the services did not load");
        return;
    }
    constexpr HapticType kTypes[] = {HapticType::LightImpact, HapticType::MediumImpact,
                                     HapticType::HeavyImpact, HapticType::LightImpact};
    std::size_t n = 0;
    auto trigger = [&] { service->TriggerHaptic(kTypes[n++ & 3]); };
    for (auto _ : state) {
        trigger();
    }
    state.SetItemsProcessed(state.iterations());
    const Bench::PairTiming t = Bench::Interleave(
        trigger, [&] { adapter->TriggerHaptic(kTypes[n++ & 3]); }, 1000, 400);
    const double ns = t.ours * 1e9;
    state.counters["ns_per_call"] = ns;
    state.counters["adapter_ns"] = t.peer * 1e9;
    benchmark::DoNotOptimize(adapter->counts);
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
    persistence->SetString("userService_UserId", "0123456789abcdef0123456789abcdef", true);
    const std::shared_ptr<void> asDependency(persistence,
                                             static_cast<IPersistencyService*>(persistence.get()));

    std::vector<double> micros;
    for (auto _ : state) {
        state.PauseTiming();
        auto user = std::make_shared<UserService>();
        for (auto* dependency : user->Dependencies()) {
            if (dependency->Dependency() == typeid(IPersistencyService)) {
                dependency->Inject(asDependency);
            }
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        user->Start();
        const auto end = std::chrono::steady_clock::now();
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        if (user->IsFirstInstall()) {
            state.SkipWithError("the stored id was not found");
            break;
        }
    }
    const double median = Bench::Percentile(micros, 0.5);
    const double p99 = Bench::Percentile(micros, 0.99);
    state.counters["median_us"] = median;
    state.counters["p99_us"] = p99;
    Bench::Report({"user: Start with a stored id (flushed write), median", median, "us", Bench::Target::Any(),
                   "", std::nan(""), Bench::Target::Any()});
    Bench::Report({"user: Start with a stored id (flushed write), p99", p99, "us", Bench::Target::Any(), "",
                   std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_User_StartWithAStoredId)->Unit(benchmark::kMicrosecond);

// The audio service started over the recording audio output, with four of the game's sounds
// (half-second clips of silence under a temporary resource folder) and the given delay offsets.
class AudioBench {
public:
    explicit AudioBench(const AudioServiceConsts::Context::AudioDelayOffsets& delays)
        : folder_("tessara-audio-bench"), output_(std::make_shared<Engine::RecordingAudioOutput>()) {
        AudioServiceConsts::Context::AudioDataList sounds;
        for (const char* name : kIds) {
            const std::string path = std::string("Audio/") + name;
            WriteClip(folder_.Path() / (path + ".wav"), 0.5);
            sounds.insert_or_assign(std::string(name), path);
        }
        Engine::Resources::SetFolder(folder_.Path());
        UseNewOutput();
        ContextBuilder::Create()
            .BeginContext(AudioServiceConsts::Context::NAME)
            .PutData(AudioServiceConsts::Context::KEY__AUDIO_DATA_LIST, sounds, false)
            .PutData(AudioServiceConsts::Context::KEY__AUDIO_GROUP_LIST,
                     AudioServiceConsts::Context::AudioGroupList{}, false)
            .PutData(AudioServiceConsts::Context::KEY__AUDIO_DELAY_OFFSETS, delays, false)
            .EndContext();
        service_ = std::make_shared<AudioService>();
        loaded_ = ServiceLocator::Instance().LoadServices(
            ServiceBatch()
                .Add<IPersistencyService>(
                    std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{}))
                .Add<IAudioService>(service_));
    }

    bool loaded() const { return loaded_ && ServiceLocator::Instance().HasService<IAudioService>(); }
    AudioService& service() { return *service_; }
    Engine::RecordingAudioOutput& output() { return *output_; }
    // The recording output keeps every voice it ever played; a fresh one keeps its lookups short.
    void UseNewOutput() {
        output_ = std::make_shared<Engine::RecordingAudioOutput>();
        (void)output_->Open();  // the recording output always opens
        Engine::Backends::audio(output_);
    }

    static constexpr const char* kIds[] = {"ui_tap", "piece_placed", "new_piece_tray", "play"};

private:
    // Mono 16-bit silence at 8000 frames a second.
    static void WriteClip(const std::filesystem::path& file, double seconds) {
        const auto data = static_cast<std::uint32_t>(seconds * 8000) * 2;
        std::vector<char> b;
        auto put = [&](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) {
                b.push_back(static_cast<char>(v >> (8 * i)));
            }
        };
        auto tag = [&](const char* t) { b.insert(b.end(), t, t + 4); };
        tag("RIFF");
        put(36 + data, 4);
        tag("WAVE");
        tag("fmt ");
        put(16, 4);
        put(1, 2);
        put(1, 2);
        put(8000, 4);
        put(16000, 4);
        put(2, 2);
        put(16, 2);
        tag("data");
        put(data, 4);
        b.resize(b.size() + data, 0);
        std::filesystem::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary).write(b.data(), static_cast<std::streamsize>(b.size()));
    }

    Bench::TempFolder folder_;
    std::shared_ptr<Engine::RecordingAudioOutput> output_;
    std::shared_ptr<AudioService> service_;
    bool loaded_ = false;
};

// An accepted effect with the game's settings (no delay offsets): the throttle look-ups, the source
// of the pool and the one-shot through the recording output. Each call is timed alone; between
// calls, outside the timing, the sound runs out as the game's short effects do before the next.
void BM_Audio_PlayEffect_Accepted(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    AudioBench bench({});
    if (!bench.loaded()) {
        state.SkipWithError("the services did not load");
        return;
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> nanos;
    std::size_t n = 0;
    std::int64_t refused = 0;
    for (auto _ : state) {
        for (int i = 0; i < 32; ++i) {
            const char* id = AudioBench::kIds[n++ & 3];
            const auto start = Clock::now();
            const bool played = bench.service().PlayEffect(id, 1.0f, 1.0f);
            const auto end = Clock::now();
            refused += played ? 0 : 1;
            nanos.push_back(std::chrono::duration<double, std::nano>(end - start).count());
            bench.output().Advance(1.0);
        }
        bench.UseNewOutput();
    }
    if (refused != 0) {
        state.SkipWithError("an effect was refused");
        return;
    }
    state.SetItemsProcessed(state.iterations() * 32);
    const double median = Bench::Percentile(nanos, 0.5);
    state.counters["median_ns"] = median;
    state.counters["p99_ns"] = Bench::Percentile(nanos, 0.99);
    Bench::Report({"audio: PlayEffect accepted, recording output (median, clock read included)", median, "ns",
                   Bench::Target::AtMost(1000), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Audio_PlayEffect_Accepted)->MinTime(0.5);

// A refused effect: argument 0 throttled (its offset has not passed), 1 muted.
void BM_Audio_PlayEffect_Refused(benchmark::State& state) {
    Bench::QuietSingletons quiet;
    Engine::Player player;
    const bool muted = state.range(0) == 1;
    AudioBench bench({{"ui_tap", 3600.0f}, {"piece_placed", 3600.0f}});
    if (!bench.loaded()) {
        state.SkipWithError("the services did not load");
        return;
    }
    const char* ids[] = {"ui_tap", "piece_placed"};
    for (const char* id : ids) {
        if (!bench.service().PlayEffect(id, 1.0f, 1.0f)) {
            state.SkipWithError("the first play was refused");
            return;
        }
    }
    if (muted && !bench.service().MuteEffects(true)) {
        state.SkipWithError("the effects did not mute");
        return;
    }
    std::size_t n = 0;
    std::int64_t played = 0;
    auto refuse = [&] { played += bench.service().PlayEffect(ids[n++ & 1], 1.0f, 1.0f) ? 1 : 0; };
    for (auto _ : state) {
        refuse();
    }
    state.SetItemsProcessed(state.iterations());
    const Bench::PairTiming t = Bench::Interleave(
        refuse, [] {}, 1000, 400);
    if (played != 0) {
        state.SkipWithError("a refused effect played");
        return;
    }
    const double ns = t.ours * 1e9;
    state.counters["ns_per_call"] = ns;
    Bench::Report(
        {muted ? "audio: PlayEffect refused, effects muted" : "audio: PlayEffect refused, throttled", ns,
         "ns", Bench::Target::AtMost(100), "", std::nan(""), Bench::Target::Any()});
}
BENCHMARK(BM_Audio_PlayEffect_Refused)->Arg(0)->Arg(1)->MinTime(0.5);

}  // namespace
