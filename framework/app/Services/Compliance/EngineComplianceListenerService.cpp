/*
 * Applies the app-tracking answer of the core compliance service to the engine's analytics
 * switches, once at Start and again on each consent change. Both ways end in SetComplianceStatus,
 * which reads the status from the service afresh. Awake and Destroy pair the subscription through
 * one stored handler. DisableAutoInitialization has to run before the engine would start its
 * analytics; ResumeInitialization later lets them go on for answers other than Denied.
 */
#include "framework/app/Services/Compliance/EngineComplianceListenerService.h"

#include "engine/Debug.h"
#include "engine/EngineAnalytics.h"
#include "framework/core/Logging/Logger.h"

namespace Corvane::Framework::Core::App::Services::Compliance {

namespace {

::Corvane::Framework::Logging::Logger& Log() {
    static ::Corvane::Framework::Logging::Logger& logger =
        ::Corvane::Framework::Logging::Logger::Factory::Create<EngineComplianceListenerService>();
    return logger;
}

}  // namespace

// The lambda captures this, so the subscription must not outlast the object; Destroy ends it. The
// handler is a member so that adding and removing are given the same one.
EngineComplianceListenerService::EngineComplianceListenerService()
    : consentChangedHandler_([this](CoreComplianceService& sender, Status status) {
          OnAppleAppTrackingTransparencyConsentChanged(sender, status);
      }) {}

void EngineComplianceListenerService::Awake() {
    if (_coreComplianceService) {
        _coreComplianceService->AddOnAppleAppTrackingTransparencyConsentChanged(consentChangedHandler_);
    }
}

void EngineComplianceListenerService::Start() {
    SetComplianceStatus();
}

void EngineComplianceListenerService::Destroy() {
    if (_coreComplianceService) {
        _coreComplianceService->RemoveOnAppleAppTrackingTransparencyConsentChanged(consentChangedHandler_);
    }
}

void EngineComplianceListenerService::SetComplianceStatus() {
    if (!_coreComplianceService) {
        Log().Error("No core compliance service: the engine's analytics keep their switches.");
        return;
    }
    switch (_coreComplianceService->AppleAppTrackingTransparencyUserConsentStatus()) {
        case Status::Restricted:
            Log().Debug("App tracking is restricted: the engine's analytics run in limited-data mode.");
            Engine::EngineAnalytics::limitUserTracking(true);
            Engine::EngineAnalytics::ResumeInitialization();
            break;
        case Status::Denied:
            Log().Debug("App tracking is denied: the engine's analytics are switched off.");
            DisableAnalytics();
            break;
        // NotDetermined lands here too: while there is no answer, initialisation is resumed just
        // as after a granted one.
        default:
            Log().Debug("The engine's analytics are enabled.");
            Engine::EngineAnalytics::ResumeInitialization();
            break;
    }
}

void EngineComplianceListenerService::OnAppleAppTrackingTransparencyConsentChanged(
    CoreComplianceService& /*sender*/, Status /*status*/) {
    // The status passed in is ignored in favour of the service's current one, so Start and a
    // consent change share one mapping.
    SetComplianceStatus();
}

void EngineComplianceListenerService::DisableAnalytics() {
    Engine::EngineAnalytics::enabled(false);
    Engine::EngineAnalytics::deviceStatsEnabled(false);
    Engine::EngineAnalytics::performanceReportingEnabled(false);
}

void EngineComplianceListenerService::EnableAnalytics(bool limited) {
    if (limited) {
        Engine::EngineAnalytics::limitUserTracking(true);
    }
    Engine::EngineAnalytics::ResumeInitialization();
}

void EngineComplianceListenerService::DisableAutoInitialization() {
    Engine::Debug::Log("Disabling the engine's analytics before the first scene loads.");
    Engine::EngineAnalytics::initializeOnStartup(false);
}

}  // namespace Corvane::Framework::Core::App::Services::Compliance
