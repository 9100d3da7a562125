/*
 * Ties the life of an onboarding screen to its analytics events. Show reports the screen and then
 * lets the derived class draw it; RaiseOnComplete notifies the subscribers, the first of which is
 * the class's own step that turns the result into an allow or close event. The launch reason and
 * the optional custom map are handed to the analytics helper with each event.
 */
#include "framework/compliance/Core/Compliance/QNDLAbstractAppleTrackingOnboardingViewController.h"

#include <utility>

#include "framework/compliance/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"

namespace Corvane::Framework::Core::Compliance {

QNDLAbstractAppleTrackingOnboardingViewController::QNDLAbstractAppleTrackingOnboardingViewController(
    std::shared_ptr<IQNDLAppleTrackingOnboardingLaunchReason> launchReason)
    : launchReason_(std::move(launchReason)) {
    // Subscribed during construction, so it stands first in the list and the analytics event goes
    // out before outside handlers run.
    AddOnComplete(CompleteHandler(
        [this](IQNDLAppleTrackingOnboardingViewController&,
               const QDNLAppleTrackingOnboardingCompleteEventArgs& args) { OnOwnComplete(args); }));
}

void QNDLAbstractAppleTrackingOnboardingViewController::AddOnComplete(const CompleteHandler& handler) {
    onComplete_.Add(handler);
}

void QNDLAbstractAppleTrackingOnboardingViewController::RemoveOnComplete(const CompleteHandler& handler) {
    onComplete_.Remove(handler);
}

void QNDLAbstractAppleTrackingOnboardingViewController::Show(IQNDLCoreComplianceService& service) {
    // With a null launch reason the helper throws std::invalid_argument here, and ShowView is not
    // reached.
    SendShowEvent();
    ShowView(service);
}

void QNDLAbstractAppleTrackingOnboardingViewController::SendShowEvent() {
    // The temporary shared_ptr lives until the end of this statement, so the raw map pointer stays
    // valid throughout the dispatch.
    QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupShowEvent(launchReason_.get(),
                                                                        GetCustomEventDataMap().get());
}

void QNDLAbstractAppleTrackingOnboardingViewController::SendAllowEvent() {
    QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupAllowEvent(launchReason_.get(),
                                                                         GetCustomEventDataMap().get());
}

void QNDLAbstractAppleTrackingOnboardingViewController::SendCloseEvent() {
    QNDLCoreComplianceAnalyticsHelper::TrackATTOnboardingPopupCloseEvent(launchReason_.get(),
                                                                         GetCustomEventDataMap().get());
}

std::shared_ptr<EventSystem::EventPayload>
QNDLAbstractAppleTrackingOnboardingViewController::GetCustomEventDataMap() {
    // Null makes the helper build a fresh payload for each event. An override may return the same
    // map every time, since the helper overwrites its own keys.
    return nullptr;
}

void QNDLAbstractAppleTrackingOnboardingViewController::RaiseOnComplete(
    QNDLAppleTrackingOnboardingStatus status) {
    // An exception from one handler keeps the later ones from running and reaches the derived
    // screen.
    onComplete_.Raise(*this, QDNLAppleTrackingOnboardingCompleteEventArgs(status));
}

void QNDLAbstractAppleTrackingOnboardingViewController::OnOwnComplete(
    const QDNLAppleTrackingOnboardingCompleteEventArgs& args) {
    // Ok, for example, leads through SendAllowEvent to the action "allow". A status other than Ok
    // and Cancel sends nothing.
    switch (args.Status()) {
        case QNDLAppleTrackingOnboardingStatus::Ok:
            SendAllowEvent();
            break;
        case QNDLAppleTrackingOnboardingStatus::Cancel:
            SendCloseEvent();
            break;
        default:
            break;
    }
}

}  // namespace Corvane::Framework::Core::Compliance
