#pragma once

#include <functional>
#include <string>

#include "base/OrderedMap.h"
#include "engine/Math/Vector2.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/tutorial/ITutorialPanel.h"
#include "framework/tutorial/ITutorialService.h"
#include "framework/tutorial/TutorialStepData.h"
#include "framework/tutorial/TutorialUserData.h"

namespace Corvane::Framework::Services::Tutorial {

// Runs the tutorial of the two resources "TutorialData/tutorialEvents" and
// "TutorialData/tutorialSteps": each step is started by one event and names the event that leads on
// from it. An accepted event completes the current step (its "tutorial_funnel" event goes to the
// analytics service found at that moment), dispatches "tutorialEventTriggered" and shows its own
// step on the panel; a checkpoint step stores its event under "tutorial_event" and marks every
// earlier event of its chain as done ("<event>_Done"). An event whose name contains "__ends" ends
// the step sequence, "tutorialEnd" ends the tutorial ("tutorial_completed"). Every key goes to the
// injected persistence service, flushed, except "tutorial_bypass". Without the persistence service
// the service is inert ("Service dependency did not work" at Fatal). Registered under
// ITutorialService. Main thread only.
class TutorialService final : public Core::Services::Base::AbstractService, public ITutorialService {
public:
    // The scene's tutorial panel when it is asked for, or null when there is none.
    using PanelLocator = std::function<ITutorialPanel*()>;

    // Without a panel locator (or while it finds none) steps are not shown and no position is
    // inside a highlight.
    explicit TutorialService(PanelLocator panel = {});

    void Awake() override {}
    // Loads the definitions while the tutorial is not done. A resource that is missing leaves its
    // map empty; one that does not read logs at Error and leaves every definition empty.
    void Start() override;
    void Destroy() override {}

    bool TriggerStepWithEventName(const std::string& i_eventName) override;
    bool TriggerNextStep() override;
    bool IsInsideHighlight(Engine::Vector2 i_screenPosition) override;
    bool IsTutorialDone() override;
    bool IsEventDone(const std::string& i_eventName) override;
    bool IsEventForcedToTrigger(const std::string& i_eventName) override;
    void SetPaddingValue(float i_padding) override { padding_ = i_padding; }
    void SetByPass(bool i_bypassed) override;
    std::string GetTriggeredEventName() override { return currentEventName_; }

    // The stored bypass flag, default false. Nothing acts on it.
    bool IsTutorialByPassed();

    const TutorialUserData& tutorialUserData() const { return tutorialUserData_; }
    // The step on screen, or null. It points into the loaded definitions, so it stays valid while
    // later events replace it.
    const TutorialStepData* currentStepData() const { return currentStepData_; }
    // Each step under its output event.
    const ::Base::OrderedMap<std::string, TutorialStepData>& backwardLinkedStepData() const {
        return backwardLinkedStepData_;
    }
    float padding() const { return padding_; }

private:
    void LoadDefinitions();
    bool UpdateStep(const std::string& eventName);
    // Ends the step sequence at an end event.
    void EndSequence(const std::string& eventName);
    // Marks every earlier event of the chain that leads to eventName as done, the event itself
    // not included.
    void WalkBack(std::string eventName);
    void SendStepCompleted(const TutorialStepData& step);
    ITutorialPanel* Panel() const;
    // False, with the Fatal line, without the persistence service.
    [[nodiscard]] bool HasPersistence();

    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistenceService_{this};
    PanelLocator panel_;
    TutorialUserData tutorialUserData_;
    const TutorialStepData* currentStepData_ = nullptr;
    // Empty while no event has started a step.
    std::string currentEventName_;
    ::Base::OrderedMap<std::string, TutorialStepData> backwardLinkedStepData_;
    float padding_ = 0.0f;
};

}  // namespace Corvane::Framework::Services::Tutorial
