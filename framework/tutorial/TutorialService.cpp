/*
 * Moves the tutorial from event to event: an accepted event completes the current step, is
 * announced through the dispatcher, and then either shows the step defined for it or ends the
 * sequence. Start loads the definitions that the triggers look up, so it comes first, and it needs
 * the persistence service to be set. Progress is stored at checkpoints and sequence ends, where
 * WalkBack marks the events leading there as done. TriggerNextStep resumes from the stored event
 * when no step is current.
 */
#include "framework/tutorial/TutorialService.h"

#include <memory>
#include <unordered_set>
#include <utility>

#include "base/Value.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Services/Analytics/IAnalyticsService.h"
#include "framework/tutorial/TutorialDataReader.h"
#include "framework/tutorial/TutorialServiceConsts.h"

namespace Corvane::Framework::Services::Tutorial {

namespace {

using Consts = TutorialServiceConsts;
constexpr const char* kNoDependency = "Service dependency did not work";

// WalkBack writes and IsEventDone reads through this one function, so both use the same key.
std::string DoneKey(const std::string& eventName) {
    return eventName + Consts::PERSISTENCY__EVENT_DONE_SUFFIX;
}

}  // namespace

TutorialService::TutorialService(PanelLocator panel) : panel_(std::move(panel)) {}

void TutorialService::Start() {
    if (!HasPersistence()) {
        return;
    }
    // Points into tutorialUserData_, so it is cleared before the definitions it refers to are
    // replaced.
    currentStepData_ = nullptr;
    tutorialUserData_ = TutorialUserData{};
    backwardLinkedStepData_.clear();
    // A finished tutorial needs no definitions, as TriggerStepWithEventName refuses its events
    // before looking up a step.
    if (!IsTutorialDone()) {
        LoadDefinitions();
    }
}

void TutorialService::LoadDefinitions() {
    const std::shared_ptr<const Engine::TextAsset> events =
        Engine::Resources::LoadText(Consts::Resource::EVENT_JSON_PATH);
    const std::shared_ptr<const Engine::TextAsset> steps =
        Engine::Resources::LoadText(Consts::Resource::STEP_JSON_PATH);
    // Names the resource being read for the error message below, so it has to change before the
    // second read begins.
    const char* reading = Consts::Resource::EVENT_JSON_PATH;
    try {
        if (events) {
            tutorialUserData_.tutorialEventData = TutorialDataReader::ReadEvents(events->text());
            logger().Info("Local persisted Tutorial Event Config read [{0}]", events->text());
        }
        reading = Consts::Resource::STEP_JSON_PATH;
        if (steps) {
            tutorialUserData_.tutorialStepData = TutorialDataReader::ReadSteps(steps->text());
            logger().Info("Local persisted Tutorial Step Config read [{0}]", steps->text());
            for (const auto& [eventName, step] : tutorialUserData_.tutorialStepData) {
                if (step) {
                    // Keyed by output event to allow walking backwards: a step from A to B is
                    // stored under B and leads back to A. If two steps share an output event, the
                    // later one replaces the earlier.
                    backwardLinkedStepData_.insert_or_assign(step->outputEventName, *step);
                }
            }
        }
    } catch (const TutorialDataError& e) {
        // The tutorial runs without definitions rather than failing the service's start: every
        // trigger then answers false.
        logger().Error("The tutorial resource {0} cannot be read, the tutorial has no steps: {1}",
                       std::string(reading), std::string(e.what()));
        // Events that were read before the steps failed are dropped too, so the two sets are kept
        // or lost together.
        tutorialUserData_ = TutorialUserData{};
        backwardLinkedStepData_.clear();
    }
}

bool TutorialService::TriggerStepWithEventName(const std::string& i_eventName) {
    if (i_eventName.empty()) {
        logger().Warn("You are trying to publish an empty event name");
        return false;
    }
    if (!HasPersistence()) {
        return false;
    }
    if (IsTutorialDone()) {
        logger().Info("Tutorial is done, but you are still trying to trigger the step");
        return false;
    }
    if (IsEventDone(i_eventName)) {
        logger().Info(
            "Tutorial step is done, but you are still trying to trigger the it with : {0}\n If you want to "
            "bypass this check mark the event as ForceTrigger",
            i_eventName);
        return false;
    }
    // Also holds back force-trigger events, which pass the done test above, while they are the
    // current event.
    if (i_eventName == currentEventName_) {
        logger().Info("Tutorial step is already triggered, but you are trying to trigger it again with : {0}",
                      i_eventName);
        return false;
    }
    if (!currentStepData_) {
        logger().Warn("No current step data is found to complete");
    } else {
        SendStepCompleted(*currentStepData_);
        // Just the pointer is dropped. When called from TriggerNextStep, i_eventName refers to a
        // text inside this record, which stays in the definitions.
        currentStepData_ = nullptr;
    }
    return UpdateStep(i_eventName);
}

bool TutorialService::UpdateStep(const std::string& eventName) {
    // Sent before the step is looked up, so listeners also hear of events that have no step.
    Core::EventSystem::EventDispatcher::DispatchEvent(
        Consts::Event::TUTORIAL_EVENT_TRIGGERED,
        Core::EventSystem::EventPayload{{Consts::Event::TUTORIAL_EVENT_NAME, ::Base::Value(eventName)}});

    // The search accepts the suffix anywhere in the name, so an event name that merely contains it
    // ends the sequence as well.
    if (eventName.find(Consts::Event::STEP_END_EVENT_SUFFIX) != std::string::npos) {
        EndSequence(eventName);
        return true;
    }
    if (eventName == Consts::Event::TUTORIAL_END_EVENT) {
        EndSequence(eventName);
        // Flushed like the service's other progress keys: a finished tutorial must not come back
        // after a kill.
        persistenceService_->SetBool(Consts::PERSISTENCY__TUTORIAL_COMPLETED, true, true);
        return true;
    }

    const std::optional<TutorialStepData>* entry = tutorialUserData_.tutorialStepData.get(eventName);
    // A null pointer means the steps resource has no such member; an empty optional, tested next,
    // means the member is there but null.
    if (!entry) {
        logger().Warn("There is no defined step for the event : {0}", eventName);
        return false;
    }
    if (!entry->has_value()) {
        logger().Info("Step data is not found for the event : {0}", eventName);
        return false;
    }
    // The definitions do not change until the next start, so the step stays where it is while the
    // panel, which may publish further events, shows it.
    const TutorialStepData& step = **entry;
    // Set before the panel is called, because an event published from inside OnTutorialStep must
    // already find this step as the current one.
    currentStepData_ = &step;
    currentEventName_ = eventName;
    if (ITutorialPanel* panel = Panel()) {
        panel->OnTutorialStep(&step);
    } else {
        logger().Warn("There is no tutorial panel: the step of the event {0} is not shown", eventName);
    }
    // The stored event is where TriggerNextStep resumes after a restart. The walk marks the events
    // before the step's input event but not that event itself, so it is not refused as done when
    // resuming.
    if (step.isCheckpoint) {
        persistenceService_->SetString(Consts::PERSISTENCY__TUTORIAL_EVENT, eventName, true);
        WalkBack(step.inputEventName);
    }
    return true;
}

void TutorialService::EndSequence(const std::string& eventName) {
    persistenceService_->SetString(Consts::PERSISTENCY__TUTORIAL_EVENT, "", true);
    // With the name cleared, the event of the last step shown is no longer refused as already
    // triggered.
    currentEventName_.clear();
    if (ITutorialPanel* panel = Panel()) {
        panel->OnTutorialStepEnd();
    }
    WalkBack(eventName);
}

// With steps from A to B and from B to C, a walk from C marks B and then A, and ends because no
// step leads to A. An event already done also ends it. The name is taken by value because the loop
// overwrites it.
void TutorialService::WalkBack(std::string eventName) {
    // Bad data may lead the chain round in a circle through events that can be forced to trigger
    // (which never count as done): an event met again ends the walk like a done one.
    std::unordered_set<std::string> visited{eventName};
    while (const TutorialStepData* step = backwardLinkedStepData_.get(eventName)) {
        eventName = step->inputEventName;
        if (eventName.empty() || IsEventDone(eventName) || !visited.insert(eventName).second) {
            logger().Warn("Step's inputEventName variable can't be null or empty");
            return;
        }
        persistenceService_->SetBool(DoneKey(eventName), true, true);
    }
}

void TutorialService::SendStepCompleted(const TutorialStepData& step) {
    Core::Services::Base::ServiceLocator& locator = Core::Services::Base::ServiceLocator::Instance();
    if (!locator.HasService<Analytics::IAnalyticsService>()) {
        logger().Fatal(kNoDependency);
        return;
    }
    const std::shared_ptr<Analytics::IAnalyticsService> analytics =
        locator.GetService<Analytics::IAnalyticsService>();
    // Stays empty when the step's input event has no record or a null one; the funnel event is
    // sent all the same.
    std::string type;
    if (const std::optional<TutorialEventData>* event =
            tutorialUserData_.tutorialEventData.get(step.inputEventName);
        event && *event) {
        type = (*event)->tutorialName;
    }
    Analytics::AnalyticsTextMap data;
    data.reserve(3);
    data.insert_or_assign(Consts::Analytics::NAME, step.stepName);
    data.insert_or_assign(Consts::Analytics::STEP, step.stepId);
    data.insert_or_assign(Consts::Analytics::STEP_TYPE, std::move(type));
    analytics->TrackEvent(Consts::Analytics::TUTORIAL_FUNNEL, &data);
}

bool TutorialService::TriggerNextStep() {
    if (currentStepData_) {
        return TriggerStepWithEventName(currentStepData_->outputEventName);
    }
    // Tested here because the stored event is read directly below; with a current step,
    // TriggerStepWithEventName makes this test itself.
    if (!HasPersistence()) {
        return false;
    }
    return TriggerStepWithEventName(persistenceService_->GetString(Consts::PERSISTENCY__TUTORIAL_EVENT,
                                                                   Consts::Event::TUTORIAL_START_EVENT));
}

bool TutorialService::IsInsideHighlight(Engine::Vector2 i_screenPosition) {
    ITutorialPanel* panel = Panel();
    return panel != nullptr && panel->IsInsideHighlight(i_screenPosition, padding_);
}

bool TutorialService::IsTutorialDone() {
    return HasPersistence() && persistenceService_->GetBool(Consts::PERSISTENCY__TUTORIAL_COMPLETED, false);
}

bool TutorialService::IsEventDone(const std::string& i_eventName) {
    // Comes first, so a force-trigger event counts as not done even when its done key is stored.
    if (IsEventForcedToTrigger(i_eventName)) {
        return false;
    }
    return HasPersistence() && persistenceService_->GetBool(DoneKey(i_eventName), false);
}

bool TutorialService::IsEventForcedToTrigger(const std::string& i_eventName) {
    const std::optional<TutorialEventData>* event = tutorialUserData_.tutorialEventData.get(i_eventName);
    return event && *event && (*event)->isForceTrigger;
}

void TutorialService::SetByPass(bool i_bypassed) {
    if (HasPersistence()) {
        // Passes false where the progress keys pass true, so this flag is not flushed at once.
        persistenceService_->SetBool(Consts::PERSISTENCY__TUTORIAL_BYPASS, i_bypassed, false);
    }
}

bool TutorialService::IsTutorialByPassed() {
    return HasPersistence() && persistenceService_->GetBool(Consts::PERSISTENCY__TUTORIAL_BYPASS, false);
}

// Asks the locator at each use and keeps no pointer, so a panel that has been replaced is not used
// again. Callers must accept null.
ITutorialPanel* TutorialService::Panel() const {
    return panel_ ? panel_() : nullptr;
}

// Guards the use of persistenceService_: public calls that read or write progress go through it
// first and give up on false. UpdateStep and the methods below it rely on that earlier test.
bool TutorialService::HasPersistence() {
    if (!persistenceService_) {
        logger().Fatal(kNoDependency);
        return false;
    }
    return true;
}

}  // namespace Corvane::Framework::Services::Tutorial
