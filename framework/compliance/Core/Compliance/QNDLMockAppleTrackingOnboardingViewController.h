#pragma once

#include <functional>
#include <memory>

#include "engine/Coroutine.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/interfaces/Core/Compliance/IQNDLAppleTrackingOnboardingViewController.h"

namespace Corvane::Framework::Core::Compliance {

// A stand-in onboarding screen that answers by itself: Show completes it with the configured status
// after 5 seconds of real time (also while the time scale is 0), from a task on the framework's
// scene hub. It sends no analytics events. A mock destroyed before then never completes.
class QNDLMockAppleTrackingOnboardingViewController : public IQNDLAppleTrackingOnboardingViewController {
public:
    static constexpr float CompletionDelaySeconds = 5.0f;

    explicit QNDLMockAppleTrackingOnboardingViewController(QNDLAppleTrackingOnboardingStatus responseStatus);

    void AddOnComplete(const CompleteHandler& handler) override;
    void RemoveOnComplete(const CompleteHandler& handler) override;
    void Show(IQNDLCoreComplianceService& service) override;
    void Dispose(bool popupRequested,
                 AppTrackingTransparency::AppTrackingAuthorizationStatus status) override;

    // Runs task after delayTime seconds (real time when realtime, else game time), from a task on
    // the scene hub.
    void DelayedCall(float delayTime, std::function<void()> task, bool realtime);
    // The routine behind it: one wait, then the task.
    static Engine::Coroutine WaitForDelay(float delay, std::function<void()> task, bool realtime);

private:
    void Complete();

    HandlerList<CompleteHandler> onComplete_;
    IQNDLCoreComplianceService* service_ = nullptr;
    QNDLAppleTrackingOnboardingStatus responseStatus_;
    // Its delayed completion runs only while this lives.
    std::shared_ptr<int> lifetime_ = std::make_shared<int>(0);
};

}  // namespace Corvane::Framework::Core::Compliance
