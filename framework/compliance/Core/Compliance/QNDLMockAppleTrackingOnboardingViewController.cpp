/*
 * Acts as an onboarding screen without displaying anything. Show starts a delayed coroutine that
 * raises the completion event with the status fixed at construction, so a listener must be added
 * before the delay ends. Dispose only logs the outcome it is given.
 */
#include "framework/compliance/Core/Compliance/QNDLMockAppleTrackingOnboardingViewController.h"

#include <string>
#include <utility>

#include "base/Text.h"
#include "framework/core/Logging/Logger.h"
#include "framework/core/Scene/SceneAttachment.h"

namespace Corvane::Framework::Core::Compliance {

namespace {

Logging::Logger& Log() {
    static Logging::Logger& logger =
        Logging::Logger::Factory::Create<QNDLMockAppleTrackingOnboardingViewController>();
    return logger;
}

}  // namespace

QNDLMockAppleTrackingOnboardingViewController::QNDLMockAppleTrackingOnboardingViewController(
    QNDLAppleTrackingOnboardingStatus responseStatus)
    : responseStatus_(responseStatus) {}

void QNDLMockAppleTrackingOnboardingViewController::AddOnComplete(const CompleteHandler& handler) {
    onComplete_.Add(handler);
}

void QNDLMockAppleTrackingOnboardingViewController::RemoveOnComplete(const CompleteHandler& handler) {
    onComplete_.Remove(handler);
}

void QNDLMockAppleTrackingOnboardingViewController::Show(IQNDLCoreComplianceService& service) {
    service_ = &service;
    Log().Debug("Show() called Completing in 5 seconds with status: {0}", responseStatus_);
    // The coroutine may outlast this object. The lambda therefore checks the weak pointer before
    // it uses this, and a destroyed screen does not complete.
    std::weak_ptr<int> alive = lifetime_;
    Scene::SceneAttachment::AttachCoroutine(WaitForDelay(
        CompletionDelaySeconds,
        [this, alive] {
            if (!alive.expired()) {
                Complete();
            }
        },
        true));
}

void QNDLMockAppleTrackingOnboardingViewController::Complete() {
    Log().Debug("OnComplete event invoked.");
    // Listeners can call back into this object during Raise: with Cancel, the compliance service
    // calls RemoveOnComplete and Dispose before Raise returns.
    onComplete_.Raise(*this, QDNLAppleTrackingOnboardingCompleteEventArgs(responseStatus_));
}

void QNDLMockAppleTrackingOnboardingViewController::Dispose(
    bool popupRequested, AppTrackingTransparency::AppTrackingAuthorizationStatus status) {
    Log().Debug("Popup Requested: {0}, Final Status: {1}", std::string(::Base::BoolText(popupRequested)),
                status);
}

void QNDLMockAppleTrackingOnboardingViewController::DelayedCall(float delayTime, std::function<void()> task,
                                                                bool realtime) {
    Scene::SceneAttachment::AttachCoroutine(WaitForDelay(delayTime, std::move(task), realtime));
}

// The task is taken by value because a coroutine copies its parameters into its own frame, where
// they outlive the caller's temporaries across co_await. The body uses no member, so a task that
// needs an object must check its lifetime itself, as the one in Show does.
Engine::Coroutine QNDLMockAppleTrackingOnboardingViewController::WaitForDelay(float delay,
                                                                              std::function<void()> task,
                                                                              bool realtime) {
    if (realtime) {
        co_await Engine::WaitForSecondsRealtime{delay};
    } else {
        co_await Engine::WaitForSeconds{delay};
    }
    if (task) {
        task();
    }
}

}  // namespace Corvane::Framework::Core::Compliance
