/*
 * Stands in for an operating-system authorisation with fixed answers and no prompt. The part with
 * state is readiness: Start sets the flag and raises the event that the controller subscribed to
 * in Init.
 */
#include "framework/compliance/AppTrackingTransparency/Script/EmptyAppTrackingTransparencyScript.h"

#include <utility>

namespace Corvane::Framework::AppTrackingTransparency::Script {

void EmptyAppTrackingTransparencyScript::AddOnInitialized(const InitializedHandler& handler) {
    onInitialized_.Add(handler);
}

void EmptyAppTrackingTransparencyScript::RemoveOnInitialized(const InitializedHandler& handler) {
    onInitialized_.Remove(handler);
}

void EmptyAppTrackingTransparencyScript::RequestTrackingAuthorization(AuthorizationCallback callback) {
    // Runs before the request returns, so the caller must be prepared for its callback by then. An
    // empty callback is skipped, as calling an empty std::function throws.
    if (callback) {
        callback(AppTrackingAuthorizationStatus::Authorized);
    }
}

AppTrackingAuthorizationStatus EmptyAppTrackingTransparencyScript::TrackingAuthorizationStatus() {
    return AppTrackingAuthorizationStatus::Authorized;
}

void EmptyAppTrackingTransparencyScript::OpenTrackingPreferences() {}

bool EmptyAppTrackingTransparencyScript::IsSupported() {
    return false;
}

void EmptyAppTrackingTransparencyScript::Start() {
    // Set before the raise, because handlers may call the controller straight away and its check
    // needs the flag.
    isInitialized_ = true;
    onInitialized_.Raise();
}

}  // namespace Corvane::Framework::AppTrackingTransparency::Script
