/*
 * Runs TutorialService on a real PersistencyService over a recording store, with its JSON
 * resources written to a temporary folder and fakes in place of the panel and analytics. SetUp
 * prepares the folder, log capture and event listener, then a test starts a service through Boot
 * or StartAnother and triggers events on it. Effects are checked as plain strings: log lines,
 * store writes, panel calls and dispatched event names. Lines() and Writes() empty their record as
 * they read it, so a bare call to either drops what earlier steps produced and the next
 * expectation covers only what follows.
 */
#include "framework/tutorial/TutorialService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/PersistencyService.h"
#include "framework/tutorial/TutorialServiceConsts.h"
#include "tests/framework/persistence/PersistenceFixture.h"
#include "tests/framework/tutorial/TutorialTestSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::EventSystem::EventDispatcher;
using Corvane::Framework::Core::EventSystem::EventPayload;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Logging::Logger;
using Corvane::Framework::Logging::LogLevel;
using Corvane::Framework::Services::Analytics::IAnalyticsService;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using Corvane::Framework::Services::Persistence::Adapters::IDataStoreAdapter;
using Corvane::Framework::Services::Tutorial::ITutorialService;
using Corvane::Framework::Services::Tutorial::TutorialService;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using TutorialTest::RecordingAnalytics;
using TutorialTest::RecordingPanel;
using TutorialTest::TrackedEvent;

// SetUp sets the log level of this category and Lines() filters by it, so if it differed from the
// one the service logs under, Lines() would come back empty.
constexpr const char* kServiceCategory = "Corvane.Framework.Services.Tutorial.TutorialService";

// A chain first_game_start -> a -> b (a checkpoint) -> c -> chapter__ends, an event that may be
// forced to trigger again (replay, which leads to tutorialEnd) and a step given as null.
constexpr const char* kEvents = R"({
  "first_game_start": {"eventName": "first_game_start", "tutorialName": "tutorial_1"},
  "a": {"tutorialName": "tutorial_1"},
  "b": {"tutorialName": "tutorial_1"},
  "c": {"tutorialName": "tutorial_1"},
  "chapter__ends": {},
  "replay": {"isForceTrigger": true, "tutorialName": "tutorial_2"},
  "tutorialEnd": {}
})";
// Steps are keyed by the event that shows them, and outputEventName names the event that follows.
// The null "blank" entry counts as one of six definitions but has no output event, so only five
// backward links come from this table.
constexpr const char* kSteps = R"({
  "first_game_start": {"stepId": "s1", "stepName": "intro", "inputEventName": "first_game_start",
                       "outputEventName": "a"},
  "a": {"stepId": "s2", "stepName": "drag", "inputEventName": "a", "outputEventName": "b"},
  "b": {"stepId": "s3", "stepName": "saved", "inputEventName": "b", "outputEventName": "c",
        "isCheckpoint": true},
  "c": {"stepId": "s4", "stepName": "last", "inputEventName": "c", "outputEventName": "chapter__ends"},
  "replay": {"stepId": "s5", "stepName": "again", "inputEventName": "replay", "outputEventName": "tutorialEnd"},
  "blank": null
})";

class TutorialServiceTest : public TestSupport::SingletonTest {
protected:
    // The resources and the persistence service must be ready before a test starts a tutorial
    // service, because the definitions are read while the service starts.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        Logger::Factory::Create(kServiceCategory).Level(LogLevel::Info);
        // An ofstream does not create missing directories, so without this step WriteResources
        // would leave no files and raise no error.
        std::filesystem::create_directories(dir.Path() / "TutorialData");
        Engine::Resources::SetFolder(dir.Path());
        WriteResources(kEvents, kSteps);
        // One persistence service serves the whole test, which lets a service started later read
        // what an earlier one stored.
        persistence =
            std::make_shared<PersistencyService>(std::vector<std::shared_ptr<IDataStoreAdapter>>{store});
        (void)EventDispatcher::AddEventListener(
            "tutorialEventTriggered",
            [this](const std::string&, EventPayload& payload) {
                // The name is looked up in the payload and may be absent. A "?" is then recorded,
                // so the dispatch still shows up in the list instead of crashing the test.
                const Base::Value* name = payload.get("tutorialEventName");
                dispatched.push_back(name ? name->ToString() : "?");
            },
            false);
    }
    void TearDown() override {
        // The resource folder is reset while the temporary directory still exists, since dir is a
        // member and outlives TearDown.
        Engine::Resources::SetFolder({});
        capture.reset();
        SingletonTest::TearDown();
    }

    // An empty optional means the file is to be absent, which differs from a file with empty text.
    void WriteResources(const std::optional<std::string>& events, const std::optional<std::string>& steps) {
        const auto write = [this](const char* name, const std::optional<std::string>& text) {
            const std::filesystem::path file = dir.Path() / "TutorialData" / name;
            // The old file is removed first so that a nullopt really leaves none behind when a
            // test writes the resources again. Removing a file that does not exist is not an
            // error.
            std::filesystem::remove(file);
            if (text) {
                // The temporary stream closes at the end of the statement, so the text is on disk
                // before a service reads it. Binary mode keeps the line breaks as they are, which
                // matters where the logged text is compared with kEvents and kSteps in full.
                std::ofstream(file, std::ios::binary) << *text;
            }
        };
        write("tutorialEvents.json", events);
        write("tutorialSteps.json", steps);
    }

    // Boots the persistence service, the analytics fake (unless left out) and a new tutorial
    // service over the recording panel.
    std::shared_ptr<TutorialService> Boot(bool withAnalytics = true) {
        // The service gets a function that returns the fixture's own panel, not ownership of it,
        // so the fixture must outlive calls on the service.
        auto service = std::make_shared<TutorialService>([this] { return &panel; });
        ServiceBatch batch;
        batch.Add<IPersistencyService>(persistence);
        if (withAnalytics) {
            batch.Add<IAnalyticsService>(analytics);
        }
        batch.Add<ITutorialService>(service);
        EXPECT_TRUE(ServiceLocator::Instance().LoadServices(batch));
        // Start-up lines, such as the two that quote the resources, are dropped here. A test that
        // wants to see them has to load the services itself.
        capture->Sink().Clear();
        return service;
    }

    // A new tutorial service over the same persistence service, started outside the locator as
    // after a restart of the application.
    std::shared_ptr<TutorialService> StartAnother() {
        // Nothing is registered, so the work of the locator is done by hand: inject persistence,
        // then Awake, then Start. Other dependencies get nothing injected here.
        auto service = std::make_shared<TutorialService>([this] { return &panel; });
        // This shares ownership with persistence but points at its IPersistencyService part.
        // Inject takes an untyped pointer, and a void pointer can only be cast back to the type it
        // was made from, so the conversion to the interface has to happen before the type is lost.
        const std::shared_ptr<void> asDependency(persistence,
                                                 static_cast<IPersistencyService*>(persistence.get()));
        for (auto* dependency : service->Dependencies()) {
            if (dependency->Dependency() == typeid(IPersistencyService)) {
                dependency->Inject(asDependency);
            }
        }
        // Injection has to be finished by now, because Start needs persistence and logs a fatal
        // line without it.
        service->Awake();
        service->Start();
        return service;
    }

    // The service's log lines as "LEVEL message".
    std::vector<std::string> Lines() {
        // Keeps only entries that hold both the service's category and the "[ZV] [" marker, so
        // output of other categories does not disturb the exact comparisons in the tests.
        std::vector<std::string> out;
        const std::string category = std::string("[") + kServiceCategory + "] ";
        for (const Engine::LogEntry& entry : capture->Sink().Entries()) {
            const std::size_t at = entry.text.find(category);
            const std::size_t zv = entry.text.find("[ZV] [");
            if (at == std::string::npos || zv == std::string::npos) {
                continue;
            }
            // The category string ends with "] ", so the message begins directly behind it.
            std::string message = entry.text.substr(at + category.size());
            if (message.ends_with("</color>")) {
                // The closing colour tag is 8 characters long. Only a tag at the very end is cut
                // off.
                message.resize(message.size() - 8);
            }
            // The marker "[ZV] [" is 6 characters long, so the level starts at zv + 6. With "[ZV]
            // [WARN]" at position 0, the level starts at 6, the bracket is found at 10, and
            // substr(6, 4) gives "WARN".
            const std::size_t levelEnd = entry.text.find(']', zv + 6);
            out.push_back(entry.text.substr(zv + 6, levelEnd - zv - 6) + " " + message);
        }
        // This also drops entries that the filter skipped, including errors. Code that reads the
        // sink directly must do so before calling Lines().
        capture->Sink().Clear();
        return out;
    }
    // The writes that reached the back end, each as "SetBool key True 1" (the last number: flushed).
    std::vector<std::string> Writes() {
        // Calls that do not start with "Set" are left out of the result, yet they are cleared with
        // the rest.
        std::vector<std::string> out;
        for (const std::string& call : store->calls) {
            if (call.starts_with("Set")) {
                out.push_back(call);
            }
        }
        store->calls.clear();
        return out;
    }
    // The expected analytics event for a completed step: name is its stepName, step its stepId,
    // and type the tutorialName from the record of its event.
    TrackedEvent Funnel(const std::string& name, const std::string& step, const std::string& type) {
        return {"tutorial_funnel", {"name=" + name, "step=" + step, "type=" + type}};
    }

    TestSupport::TempDir dir;
    // Optional so that capturing begins in SetUp and ends in TearDown, not with the lifetime of
    // the fixture object.
    std::optional<Engine::ScopedLogCapture> capture;
    std::shared_ptr<PersistenceTest::RecordingAdapter> store =
        std::make_shared<PersistenceTest::RecordingAdapter>();
    std::shared_ptr<PersistencyService> persistence;
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    RecordingPanel panel;
    // Names from tutorialEventTriggered in order of dispatch. Events that are announced and then
    // refused for lack of a step appear here too.
    std::vector<std::string> dispatched;
};

// Loads the services directly because Boot would clear the two log lines checked here, and builds
// the service without a panel to show that loading does not need one.
TEST_F(TutorialServiceTest, StartLoadsBothResourcesAndLinksEachStepUnderItsOutputEvent) {
    Logger::Factory::Create(kServiceCategory).Level(LogLevel::Info);
    auto service = std::make_shared<TutorialService>();
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IPersistencyService>(persistence).Add<ITutorialService>(service)));
    EXPECT_THAT(Lines(),
                ElementsAre(std::string("INFO Local persisted Tutorial Event Config read [") + kEvents + "]",
                            std::string("INFO Local persisted Tutorial Step Config read [") + kSteps + "]"));
    EXPECT_EQ(service->tutorialUserData().tutorialEventData.keys(),
              (std::vector<std::string>{"first_game_start", "a", "b", "c", "chapter__ends", "replay",
                                        "tutorialEnd"}));
    // The null "blank" step is counted as a definition, although it is missing from the backward
    // links below.
    EXPECT_EQ(service->tutorialUserData().tutorialStepData.size(), 6u);
    EXPECT_EQ(service->backwardLinkedStepData().keys(),
              (std::vector<std::string>{"a", "b", "c", "chapter__ends", "tutorialEnd"}));
    // The links are keyed by output event: "c" is what step s3 leads to, so looking up "c" gives
    // the step before it, not the step shown for "c".
    EXPECT_EQ(service->backwardLinkedStepData().get("c")->stepId, "s3");
    EXPECT_EQ(ServiceLocator::Instance().GetService<ITutorialService>(), service);
}

// A funnel event belongs to the step being left, not the one being shown. On the first trigger
// there is no step to leave, hence the warning and the empty analytics list.
TEST_F(TutorialServiceTest, FreshInstallShowsTheFirstStepWithoutAFunnelEvent) {
    auto service = Boot();
    EXPECT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    EXPECT_THAT(Lines(), ElementsAre("WARN No current step data is found to complete"));
    EXPECT_THAT(panel.calls, ElementsAre("step s1"));
    EXPECT_THAT(dispatched, ElementsAre("first_game_start"));
    EXPECT_THAT(analytics->events, IsEmpty());
    EXPECT_EQ(service->GetTriggeredEventName(), "first_game_start");
    EXPECT_EQ(service->currentStepData()->stepId, "s1");
    EXPECT_THAT(Writes(), IsEmpty()) << "a step that is not a checkpoint stores nothing";
}

TEST_F(TutorialServiceTest, ACheckpointStoresItsEventAndMarksTheEarlierEventsOfItsChainOnly) {
    auto service = Boot();
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    ASSERT_TRUE(service->TriggerNextStep());  // a
    (void)Lines();
    ASSERT_TRUE(service->TriggerNextStep());  // b, the checkpoint
    EXPECT_THAT(Lines(), IsEmpty()) << "the walk stops quietly at the first step of the chain";
    // The checkpoint stores its own event, then follows the backward links. The step leading to b
    // is a, and the one leading to a is first_game_start. No step leads to first_game_start, so
    // the walk ends. The checkpoint's own event b is not marked as done.
    EXPECT_THAT(Writes(), ElementsAre("SetString tutorial_event b 1", "SetBool a_Done True 1",
                                      "SetBool first_game_start_Done True 1"));
    // Step s3 is still showing, so only the two steps already left have been reported.
    EXPECT_THAT(analytics->events,
                ElementsAre(Funnel("intro", "s1", "tutorial_1"), Funnel("drag", "s2", "tutorial_1")));
    EXPECT_THAT(panel.calls, ElementsAre("step s1", "step s2", "step s3"));
    EXPECT_THAT(dispatched, ElementsAre("first_game_start", "a", "b"));
    EXPECT_TRUE(service->IsEventDone("first_game_start"));
    EXPECT_TRUE(service->IsEventDone("a"));
    EXPECT_FALSE(service->IsEventDone("b"));
}

// Reaching checkpoint b marks a as done while b stays the current event, so a and b are refused
// for different reasons. Comparing the counts taken before and after shows that a refusal neither
// completes the current step nor dispatches anything.
TEST_F(TutorialServiceTest, RefusalsAnswerFalseWithTheirTextsAndChangeNothing) {
    auto service = Boot();
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    ASSERT_TRUE(service->TriggerStepWithEventName("a"));
    ASSERT_TRUE(service->TriggerStepWithEventName("b"));
    (void)Lines();
    (void)Writes();
    const std::size_t shown = panel.calls.size();
    const std::size_t sent = analytics->events.size();
    const std::size_t events = dispatched.size();

    struct Case {
        std::string event;
        std::string line;
    };
    const Case cases[] = {
        {"", "WARN You are trying to publish an empty event name"},
        {"a",
         "INFO Tutorial step is done, but you are still trying to trigger the it with : a\n If you want to "
         "bypass "
         "this check mark the event as ForceTrigger"},
        {"b", "INFO Tutorial step is already triggered, but you are trying to trigger it again with : b"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.event);
        EXPECT_FALSE(service->TriggerStepWithEventName(c.event));
        EXPECT_THAT(Lines(), ElementsAre(c.line));
    }
    EXPECT_EQ(panel.calls.size(), shown);
    EXPECT_EQ(analytics->events.size(), sent);
    EXPECT_EQ(dispatched.size(), events);
    EXPECT_THAT(Writes(), IsEmpty());
    EXPECT_EQ(service->GetTriggeredEventName(), "b");
    EXPECT_EQ(service->currentStepData()->stepId, "s3");
}

// The current step is completed before the new event's step is looked up. A failed lookup
// therefore still reports s1 and leaves no current step, while the triggered event name stays as
// it was.
TEST_F(TutorialServiceTest, AnEventWithoutAStepOrWithANullStepIsRefusedAfterTheCurrentStepIsCompleted) {
    auto service = Boot();
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    (void)Lines();

    EXPECT_FALSE(service->TriggerStepWithEventName("nowhere"));
    EXPECT_THAT(Lines(), ElementsAre("WARN There is no defined step for the event : nowhere"));
    EXPECT_THAT(analytics->events, ElementsAre(Funnel("intro", "s1", "tutorial_1")));
    EXPECT_EQ(service->currentStepData(), nullptr);
    EXPECT_EQ(service->GetTriggeredEventName(), "first_game_start");

    EXPECT_FALSE(service->TriggerStepWithEventName("blank"));
    // The refusal before this one already cleared the current step, so this time there is nothing
    // to complete. A null entry has its own message, unlike a key that does not exist.
    EXPECT_THAT(Lines(), ElementsAre("WARN No current step data is found to complete",
                                     "INFO Step data is not found for the event : blank"));
    EXPECT_EQ(service->GetTriggeredEventName(), "first_game_start");
    EXPECT_THAT(dispatched, ElementsAre("first_game_start", "nowhere", "blank"));
    EXPECT_THAT(panel.calls, ElementsAre("step s1"));
}

// Ending a chapter is not the same as ending the tutorial: chapter__ends empties the stored event
// but does not set the completed flag.
TEST_F(TutorialServiceTest, AnEndEventClearsTheStoredEventAndMarksItsChainBackToTheCheckpoint) {
    auto service = Boot();
    for (const char* event : {"first_game_start", "a", "b", "c"}) {
        ASSERT_TRUE(service->TriggerStepWithEventName(event)) << event;
    }
    (void)Lines();
    (void)Writes();
    panel.calls.clear();

    ASSERT_TRUE(service->TriggerNextStep());  // chapter__ends
    // The double space surrounds an empty value, so this is tutorial_event being set to "". From
    // chapter__ends the walk marks c and b, and does not write a again, because the checkpoint at
    // b marked it earlier.
    EXPECT_THAT(Writes(),
                ElementsAre("SetString tutorial_event  1", "SetBool c_Done True 1", "SetBool b_Done True 1"));
    EXPECT_THAT(Lines(), ElementsAre("WARN Step's inputEventName variable can't be null or empty"))
        << "the walk stops at the events behind the earlier checkpoint";
    EXPECT_THAT(panel.calls, ElementsAre("end"));
    EXPECT_EQ(analytics->events.back(), Funnel("last", "s4", "tutorial_1"));
    EXPECT_EQ(service->GetTriggeredEventName(), "");
    EXPECT_EQ(service->currentStepData(), nullptr);
    EXPECT_FALSE(service->IsTutorialDone());

    // The stored event is now "": the next step publishes it and is refused.
    EXPECT_FALSE(service->TriggerNextStep());
    EXPECT_THAT(Lines(), ElementsAre("WARN You are trying to publish an empty event name"));
}

// Forcing lifts the check for done events only. The stored replay_Done flag is ignored, but
// triggering replay again while it is the current event is still refused.
TEST_F(TutorialServiceTest, AForcedEventRunsAgainAndTutorialEndCompletesTheTutorialFlushed) {
    auto service = Boot();
    persistence->SetBool("replay_Done", true, true);
    (void)Writes();
    EXPECT_TRUE(service->IsEventForcedToTrigger("replay"));
    EXPECT_FALSE(service->IsEventForcedToTrigger("a"));
    EXPECT_FALSE(service->IsEventForcedToTrigger("unknown"));
    EXPECT_FALSE(service->IsEventDone("replay")) << "a forced event never counts as done";

    ASSERT_TRUE(service->TriggerStepWithEventName("replay"));
    EXPECT_FALSE(service->TriggerStepWithEventName("replay"));
    (void)Lines();
    ASSERT_TRUE(service->TriggerNextStep());  // tutorialEnd
    EXPECT_THAT(analytics->events, ElementsAre(Funnel("again", "s5", "tutorial_2")));
    // replay_Done is written again although it was already set, since a forced event does not
    // count as done during the walk.
    EXPECT_THAT(Writes(), ElementsAre("SetString tutorial_event  1", "SetBool replay_Done True 1",
                                      "SetBool tutorial_completed True 1"))
        << "the walk from tutorialEnd marks replay, the first step of its chain";
    EXPECT_TRUE(service->IsTutorialDone());
    EXPECT_THAT(panel.calls, ElementsAre("step s5", "end"));

    // Once the tutorial is complete, even first_game_start is refused, though it was never
    // triggered in this test.
    for (const char* event : {"first_game_start", "tutorialEnd"}) {
        EXPECT_FALSE(service->TriggerStepWithEventName(event));
        EXPECT_THAT(Lines(),
                    ElementsAre("INFO Tutorial is done, but you are still trying to trigger the step"));
    }
    // The message shows the order of the checks: an empty name is rejected before the completed
    // flag is considered.
    EXPECT_FALSE(service->TriggerNextStep()) << "the stored event is empty after the end";
    EXPECT_THAT(Lines(), ElementsAre("WARN You are trying to publish an empty event name"));
}

TEST_F(TutorialServiceTest, ARestartResumesFromTheStoredCheckpointAndADoneTutorialLoadsNothing) {
    {
        auto first = Boot();
        EXPECT_FALSE(first->TriggerNextStep())
            << "a fresh install publishes tutorialStart, which has no step";
        EXPECT_THAT(Lines(), ElementsAre("WARN No current step data is found to complete",
                                         "WARN There is no defined step for the event : tutorialStart"));
        ASSERT_TRUE(first->TriggerStepWithEventName("first_game_start"));
        ASSERT_TRUE(first->TriggerStepWithEventName("a"));
        ASSERT_TRUE(first->TriggerStepWithEventName("b"));
    }
    panel.calls.clear();
    // The recorders belong to the fixture and are shared by the services, so they are emptied to
    // leave only what the restarted service does.
    dispatched.clear();

    auto second = StartAnother();
    // The stored checkpoint is not copied into the triggered event name at start. It is used when
    // TriggerNextStep finds no step to continue from, and b then runs as a normal trigger.
    EXPECT_EQ(second->GetTriggeredEventName(), "");
    EXPECT_TRUE(second->TriggerNextStep());
    EXPECT_THAT(dispatched, ElementsAre("b"));
    EXPECT_THAT(panel.calls, ElementsAre("step s3"));
    EXPECT_EQ(second->GetTriggeredEventName(), "b");
    // tutorialEnd can be triggered straight from b, without passing c, and still completes the
    // tutorial that the third service then finds done.
    ASSERT_TRUE(second->TriggerStepWithEventName("tutorialEnd"));

    (void)Lines();
    auto third = StartAnother();
    EXPECT_THAT(Lines(), IsEmpty()) << "nothing is read";
    EXPECT_TRUE(third->tutorialUserData().tutorialEventData.empty());
    EXPECT_TRUE(third->tutorialUserData().tutorialStepData.empty());
    EXPECT_TRUE(third->backwardLinkedStepData().empty());
    EXPECT_FALSE(third->TriggerNextStep());
}

// One unreadable resource empties both maps, even when the other file is valid. The service still
// starts, and triggers are refused for lack of a step.
TEST_F(TutorialServiceTest, AResourceThatDoesNotReadLeavesNoDefinitionsAndTheServiceRegistered) {
    struct Case {
        const char* name;
        std::optional<std::string> events;
        std::optional<std::string> steps;
        const char* resource;
    };
    // The cases cover text that does not parse, a string where a boolean belongs, and an array in
    // place of an object. The last also omits the events file, and the single error then names the
    // steps, so the absent file itself is not reported.
    const Case cases[] = {
        {"events not JSON", std::string("{\"a\": "), std::string(kSteps), "TutorialData/tutorialEvents"},
        {"steps of another shape", std::string(kEvents), std::string(R"({"a": {"isCheckpoint": "yes"}})"),
         "TutorialData/tutorialSteps"},
        {"steps an array", std::nullopt, std::string("[]"), "TutorialData/tutorialSteps"},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteResources(c.events, c.steps);
        capture->Sink().Clear();
        std::shared_ptr<TutorialService> service;
        // Only the first case goes through the locator, to show that a failed read does not stop
        // registration. The later ones start outside it, as a service is already registered there.
        if (first) {
            service = std::make_shared<TutorialService>([this] { return &panel; });
            ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
                ServiceBatch().Add<IPersistencyService>(persistence).Add<ITutorialService>(service)));
            EXPECT_EQ(ServiceLocator::Instance().GetService<ITutorialService>(), service);
            first = false;
        } else {
            service = StartAnother();
        }
        EXPECT_TRUE(service->tutorialUserData().tutorialEventData.empty());
        EXPECT_TRUE(service->tutorialUserData().tutorialStepData.empty());
        EXPECT_TRUE(service->backwardLinkedStepData().empty());
        const std::vector<std::string> errors = capture->Sink().Lines(Engine::LogType::Error);
        // A fatal assertion, so that errors[0] is not read from an empty list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_THAT(errors[0], ::testing::HasSubstr(std::string("The tutorial resource ") + c.resource +
                                                    " cannot be read, the tutorial has no steps: "));
        (void)Lines();
        EXPECT_FALSE(service->TriggerStepWithEventName("first_game_start"));
        // Contains is used because the refusal is not the only line: a new service also warns that
        // it has no current step to complete.
        EXPECT_THAT(Lines(), Contains("WARN There is no defined step for the event : first_game_start"));
    }
}

// An absent file is treated as no definitions, not as a failed read, so the steps still load and
// work when the events file is missing.
TEST_F(TutorialServiceTest, MissingResourcesLeaveTheirMapsEmptyQuietly) {
    WriteResources(std::nullopt, std::string(kSteps));
    auto service = Boot();
    EXPECT_TRUE(service->tutorialUserData().tutorialEventData.empty());
    EXPECT_EQ(service->tutorialUserData().tutorialStepData.size(), 6u);
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    ASSERT_TRUE(service->TriggerStepWithEventName("a"));
    EXPECT_THAT(analytics->events, ElementsAre(Funnel("intro", "s1", "")))
        << "a step whose event has no record sends an empty type";
}

// Step x leads to y and y leads back to x. Forced events do not count as done, so done flags
// cannot stop the walk here, and without a check for events already met it would go round without
// end.
TEST_F(TutorialServiceTest, TheWalkBackEndsAtAnEventItMetBeforeInACycleOfForcedEvents) {
    WriteResources(R"({"x": {"isForceTrigger": true}, "y": {"isForceTrigger": true}})",
                   R"({"x": {"stepId": "sx", "inputEventName": "x", "outputEventName": "y"},
                       "y": {"stepId": "sy", "inputEventName": "y", "outputEventName": "x", "isCheckpoint": true}})");
    auto service = Boot();
    ASSERT_TRUE(service->TriggerStepWithEventName("x"));
    (void)Writes();
    (void)Lines();
    ASSERT_TRUE(service->TriggerStepWithEventName("y"));
    // From y the walk goes back to x and marks it. The step before x is y, where the walk began,
    // so it stops without writing y_Done.
    EXPECT_THAT(Writes(), ElementsAre("SetString tutorial_event y 1", "SetBool x_Done True 1"));
    EXPECT_THAT(Lines(), ElementsAre("WARN Step's inputEventName variable can't be null or empty"));
}

// A missing analytics service costs the funnel event and a log line, not the step itself.
TEST_F(TutorialServiceTest, WithoutAnalyticsTheStepStillAdvancesAndTheDependencyLineIsLogged) {
    auto service = Boot(false);
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    (void)Lines();
    EXPECT_TRUE(service->TriggerNextStep());
    EXPECT_THAT(Lines(), ElementsAre("FATAL Service dependency did not work"));
    EXPECT_EQ(service->GetTriggeredEventName(), "a");

    // An analytics service registered later is found when the next step completes.
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<IAnalyticsService>(analytics)));
    EXPECT_TRUE(service->TriggerNextStep());
    // Only s2 is reported. The event for s1, completed while analytics was absent, is not kept for
    // later.
    EXPECT_THAT(analytics->events, ElementsAre(Funnel("drag", "s2", "tutorial_1")));
}

// The service is neither registered nor given a persistence service. Start logs the problem, and
// later calls answer false without showing or even dispatching anything.
TEST_F(TutorialServiceTest, WithoutPersistenceTheServiceIsInert) {
    TutorialService service([this] { return &panel; });
    service.Start();
    EXPECT_THAT(Lines(), ElementsAre("FATAL Service dependency did not work"));
    EXPECT_FALSE(service.TriggerStepWithEventName("first_game_start"));
    EXPECT_FALSE(service.TriggerNextStep());
    EXPECT_FALSE(service.IsTutorialDone());
    EXPECT_FALSE(service.IsEventDone("a"));
    // There is no result to compare. The call is here to show that it returns normally without a
    // store to write to.
    service.SetByPass(true);
    EXPECT_THAT(panel.calls, IsEmpty());
    EXPECT_THAT(dispatched, IsEmpty());
}

// The panel's answer is passed on unchanged, and each question carries the point together with the
// padding in force at that moment, which is 0 until SetPaddingValue is called.
TEST_F(TutorialServiceTest, HighlightQuestionsGoToThePanelWithThePaddingAndBypassIsStoredUnflushed) {
    auto service = Boot();
    panel.inside = true;
    EXPECT_TRUE(service->IsInsideHighlight({10.0f, 20.0f}));
    service->SetPaddingValue(20.0f);
    panel.inside = false;
    EXPECT_FALSE(service->IsInsideHighlight({30.0f, 40.0f}));
    ASSERT_EQ(panel.highlightQuestions.size(), 2u);
    EXPECT_EQ(panel.highlightQuestions[0].first, (Engine::Vector2{10.0f, 20.0f}));
    EXPECT_EQ(panel.highlightQuestions[0].second, 0.0f);
    EXPECT_EQ(panel.highlightQuestions[1].second, 20.0f);

    TutorialService noPanel;
    EXPECT_FALSE(noPanel.IsInsideHighlight({10.0f, 20.0f}));

    EXPECT_FALSE(service->IsTutorialByPassed());
    service->SetByPass(true);
    // The final 0 means not flushed, in contrast to the checkpoint and done flags, which end in 1.
    EXPECT_THAT(Writes(), ElementsAre("SetBool tutorial_bypass True 0"));
    EXPECT_TRUE(service->IsTutorialByPassed());
}

// The panel advances to c before the call that shows b has returned. The checkpoint must still be
// handled for b: if the service looked at its current step afterwards it would find c, which is no
// checkpoint, and nothing would be stored.
TEST_F(TutorialServiceTest, APanelThatPublishesWhileShowingAStepLeavesTheCheckpointOfTheStepItShowed) {
    auto service = Boot();
    ASSERT_TRUE(service->TriggerStepWithEventName("first_game_start"));
    ASSERT_TRUE(service->TriggerStepWithEventName("a"));
    (void)Writes();
    bool published = false;
    panel.onStep = [&] {
        if (!published) {
            // Set before the nested trigger, because showing c calls onStep again and would
            // otherwise carry on along the chain.
            published = true;
            EXPECT_TRUE(service->TriggerNextStep());  // from b on to c, while b shows
        }
    };
    ASSERT_TRUE(service->TriggerStepWithEventName("b"));
    EXPECT_THAT(Writes(), ElementsAre("SetString tutorial_event b 1", "SetBool a_Done True 1",
                                      "SetBool first_game_start_Done True 1"));
    // The outer call for b must not overwrite what the nested one set, so the triggered event
    // remains c.
    EXPECT_EQ(service->GetTriggeredEventName(), "c");
}

}  // namespace
