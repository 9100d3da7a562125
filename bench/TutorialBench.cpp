/*
 * Times a single TriggerStepWithEventName call for a checkpoint step that ends a chain of 21
 * steps, and reports the median time with the number of flushing writes the call caused. The chain
 * is written as JSON into a temporary folder, which becomes the resource folder before the service
 * locator starts the persistence, analytics and tutorial services. Those services run against
 * counting test doubles, so the time holds no storage or network work, while the counts and the
 * stored event marks show that the work took place. A run whose chain did not load or was not
 * marked ends in an error, not in a flattering figure.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "base/Event.h"
#include "base/Value.h"
#include "bench/BenchSummary.h"
#include "bench/BenchSupport.h"
#include "engine/Resources.h"
#include "framework/core/Infra/Environment.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/persistence/Adapters/IDataStoreAdapter.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/tutorial/ITutorialPanel.h"
#include "framework/tutorial/TutorialService.h"
#include "tests/support/SilentAnalyticsService.h"

namespace {

namespace Analytics = Corvane::Framework::Services::Analytics;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::AdapterWriteFailure;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Tutorial::ITutorialPanel;
using Corvane::Framework::Services::Tutorial::ITutorialService;
using Corvane::Framework::Services::Tutorial::TutorialService;
using Corvane::Framework::Services::Tutorial::TutorialStepData;

// A back end that keeps nothing (the service answers reads from its own cache) and counts the
// writes that ask for a flush: the flushes themselves are left out of the figure.
class FlushCountingAdapter final : public IDataStoreAdapter {
public:
    // Carries no flush flag, so a write through here adds nothing to the count.
    void SetItem(const std::string&, const ::Base::Value&) override {}
    void SetFloat(const std::string&, float, bool flush) override { Count(flush); }
    void SetLong(const std::string&, std::int64_t, bool flush) override { Count(flush); }
    void SetInt(const std::string&, std::int32_t, bool flush) override { Count(flush); }
    void SetString(const std::string&, const std::string&, bool flush) override { Count(flush); }
    void SetBool(const std::string&, bool, bool flush) override { Count(flush); }
    void Remove(const std::string&) override {}
    void DeleteAll() override {}
    std::vector<std::string> GetKeys() override { return {}; }
    // An explicit persist counts as one flush, like a write with its flag set, so the figure
    // covers both ways of asking for one.
    void PersistData() override { ++flushes; }
    ::Base::Event<const AdapterWriteFailure&>& WriteFailed() override { return writeFailed; }
    ::Base::Value GetItem(const std::string&, const ::Base::Value& def) override { return def; }
    bool HasKey(const std::string&) override { return false; }
    float GetFloat(const std::string&, float def) override { return def; }
    std::int64_t GetLong(const std::string&, std::int64_t def) override { return def; }
    std::int32_t GetInt(const std::string&, std::int32_t def) override { return def; }
    std::string GetString(const std::string&, const std::string& def) override { return def; }
    bool GetBool(const std::string&, bool def) override { return def; }

    // A running total that is never reset: the benchmark reads it before and after a trigger and
    // takes the difference.
    std::int64_t flushes = 0;

private:
    void Count(bool flush) { flushes += flush ? 1 : 0; }
    ::Base::Event<const AdapterWriteFailure&> writeFailed;
};

class CountingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    // Adds the entries of the map, not the events: an event with three entries raises the total by
    // 3, one with a null map by 0.
    void TrackEvent(const std::string&, const Analytics::AnalyticsTextMap* data) override {
        tracked += data ? static_cast<std::int64_t>(data->size()) : 0;
    }
    std::int64_t tracked = 0;
};

class CountingPanel final : public ITutorialPanel {
public:
    void OnTutorialStep(const TutorialStepData* step) override { shown += step ? 1 : 0; }
    void OnTutorialStepEnd() override {}
    bool IsInsideHighlight(Engine::Vector2, float) override { return false; }
    std::int64_t shown = 0;
};

// A chain of steps e0 -> e1 -> ... -> e20, the step of e20 a checkpoint, each with the display
// records of a real step.
void WriteChain(const std::filesystem::path& folder, int length) {
    std::filesystem::create_directories(folder / "TutorialData");
    std::string events = "{";
    std::string steps = "{";
    // The bound is inclusive: a length of 20 writes 21 entries, e0 to e20, which is why the
    // benchmark expects kChain + 1 steps.
    for (int i = 0; i <= length; ++i) {
        const std::string name = "e" + std::to_string(i);
        // The output event of step i is the input event of step i + 1, and these matching names
        // are all that links the chain. The last step names e21, which has no entry.
        const std::string next = "e" + std::to_string(i + 1);
        // The comma goes before every entry but the first, so the JSON gets no trailing comma. One
        // operand has to be a std::string, as two character pointers cannot be added.
        events += (i ? "," : "") + std::string("\"") + name + "\": {\"tutorialName\": \"tutorial_1\"}";
        steps += (i ? "," : "") + std::string("\"") + name + "\": {\"stepId\": \"" + std::to_string(i) +
                 "\", \"stepName\": \"step " + std::to_string(i) + "\", \"inputEventName\": \"" + name +
                 "\", \"outputEventName\": \"" + next +
                 "\", \"isCheckpoint\": " + (i == length ? "true" : "false") +
                 ", \"isHighlightActive\": true, \"hlTransform\": {\"sizeX\": 200, \"sizeY\": 100, "
                 "\"pivotX\": 0.5,"
                 " \"pivotY\": 0.5}, \"isHandActive\": true, \"hImageData\": {\"imageDataPath\": "
                 "\"Tutorial/hand\"},"
                 " \"isNextButtonActive\": true, \"nbText\": {\"textString\": \"Next\"}, "
                 "\"isDialogueActive\": true,"
                 " \"textDatas\": [{\"textString\": \"one\"}, {\"textString\": \"two\"}, {\"textString\": "
                 "\"three\"}],"
                 " \"imageDatas\": [{\"imageDataPath\": \"a\"}, {\"imageDataPath\": \"b\"}]}";
    }
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // service reads it. The closing brace is added here because the loop leaves both objects open.
    std::ofstream(folder / "TutorialData" / "tutorialEvents.json") << events << "}";
    std::ofstream(folder / "TutorialData" / "tutorialSteps.json") << steps << "}";
}

// The trigger of a checkpoint step behind a chain of 20 steps: the previous step's completion (its
// funnel event goes to a counting analytics service), the dispatch, the panel call, the checkpoint
// write and the walk back that marks the 20 earlier events. Each round clears the stored keys and
// puts the chain's last step but one on screen first, outside the timing.
void BM_Tutorial_TriggerCheckpointBehindAChainOf20(benchmark::State& state) {
    constexpr int kChain = 20;
    Bench::QuietSingletons quiet;
    Bench::TempFolder folder("tessara-tutorial-bench");
    WriteChain(folder.Path(), kChain);
    Engine::Resources::SetFolder(folder.Path());
    // Held by its concrete type so that the loop can read the count while the persistence service
    // writes through the same object.
    auto adapter = std::make_shared<FlushCountingAdapter>();
    auto persistence =
        std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{adapter});
    auto analytics = std::make_shared<CountingAnalytics>();
    CountingPanel panel;
    // The callback captures the panel by reference, so the panel has to live as long as the
    // service may ask for it.
    auto service = std::make_shared<TutorialService>([&panel] { return &panel; });
    if (!ServiceLocator::Instance().LoadServices(ServiceBatch()
                                                     .Add<IPersistencyService>(persistence)
                                                     .Add<Analytics::IAnalyticsService>(analytics)
                                                     .Add<ITutorialService>(service)) ||
        service->tutorialUserData().tutorialStepData.size() != kChain + 1) {
        state.SkipWithError("the tutorial service did not start with its chain");
        Engine::Resources::SetFolder({});
        return;
    }
    const std::string last = "e" + std::to_string(kChain);
    const std::string before = "e" + std::to_string(kChain - 1);

    std::vector<double> micros;
    std::int64_t flushes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // Marks left by the previous round would make this round's walk back differ from the first
        // one's; clearing them gives each sample the same work.
        persistence->DeleteAll();
        if (!service->TriggerStepWithEventName(before)) {
            state.SkipWithError("the step before the checkpoint was refused");
            break;
        }
        // Read after the set-up, so the flushes of the clearing and of the trigger of e19 stay out
        // of the difference.
        const std::int64_t flushesBefore = adapter->flushes;
        state.ResumeTiming();
        // The median needs one sample per round, which the library's own timer does not hand out;
        // reading the clock here also keeps the cost of pausing and resuming out of the sample.
        const auto start = std::chrono::steady_clock::now();
        const bool accepted = service->TriggerStepWithEventName(last);
        const auto end = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(accepted);
        micros.push_back(std::chrono::duration<double, std::micro>(end - start).count());
        // Overwritten each round: the reported number is that of the last round, not a sum or a
        // mean.
        flushes = adapter->flushes - flushesBefore;
        // e0 is the far end of the chain, so finding it done shows that the walk back reached the
        // start and did not stop at a nearer step.
        if (!accepted || !service->IsEventDone("e0") || analytics->tracked == 0) {
            state.SkipWithError("the checkpoint did not mark its chain");
            break;
        }
    }
    Engine::Resources::SetFolder({});
    // Empty when the set-up trigger was refused in the very first round, which leaves no median to
    // take.
    if (micros.empty()) {
        return;
    }
    const double median = Bench::Percentile(micros, 0.5);
    state.counters["us_per_trigger"] = median;
    state.counters["flushes_per_trigger"] = static_cast<double>(flushes);
    Bench::Report({"tutorial: checkpoint trigger behind 20 steps, flushes aside (" + std::to_string(flushes) +
                       " flushes)",
                   median, "us", Bench::Target::AtMost(50), "", std::nan(""), Bench::Target::Any()});
}
// A fixed count spares the trial runs the library would otherwise make to choose one, each with
// its own services and files.
BENCHMARK(BM_Tutorial_TriggerCheckpointBehindAChainOf20)->Iterations(2000);

}  // namespace
