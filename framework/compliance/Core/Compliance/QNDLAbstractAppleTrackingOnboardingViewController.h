#pragma once

#include <memory>

#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/compliance/Core/Compliance/IQNDLAppleTrackingOnboardingLaunchReason.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/interfaces/Core/Compliance/IQNDLAppleTrackingOnboardingViewController.h"

namespace Corvane::Framework::Core::Compliance {

// The base of the application's onboarding screens: it sends the "pre_att_popup" events, "show"
// before the screen's own drawing (ShowView) and "allow" or "close" when the screen completes with
// Ok or Cancel. A derived screen draws itself in ShowView, completes through RaiseOnComplete and
// says goodbye in Dispose.
class QNDLAbstractAppleTrackingOnboardingViewController : public IQNDLAppleTrackingOnboardingViewController {
public:
    // Subscribes its own completion step to its OnComplete.
    explicit QNDLAbstractAppleTrackingOnboardingViewController(
        std::shared_ptr<IQNDLAppleTrackingOnboardingLaunchReason> launchReason);

    void AddOnComplete(const CompleteHandler& handler) override;
    void RemoveOnComplete(const CompleteHandler& handler) override;
    // SendShowEvent, then ShowView.
    void Show(IQNDLCoreComplianceService& service) final;

    const std::shared_ptr<IQNDLAppleTrackingOnboardingLaunchReason>& LaunchReason() const {
        return launchReason_;
    }

protected:
    // Draws the screen.
    virtual void ShowView(IQNDLCoreComplianceService& service) = 0;
    virtual void SendShowEvent();
    virtual void SendAllowEvent();
    virtual void SendCloseEvent();
    // Extra keys of the "pre_att_popup" events; null (none) by default. The events write their own
    // keys into the map given.
    virtual std::shared_ptr<EventSystem::EventPayload> GetCustomEventDataMap();

    // Raises OnComplete with this screen as the sender.
    void RaiseOnComplete(QNDLAppleTrackingOnboardingStatus status);

private:
    void OnOwnComplete(const QDNLAppleTrackingOnboardingCompleteEventArgs& args);

    std::shared_ptr<IQNDLAppleTrackingOnboardingLaunchReason> launchReason_;
    HandlerList<CompleteHandler> onComplete_;
};

}  // namespace Corvane::Framework::Core::Compliance
