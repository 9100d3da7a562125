#pragma once

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace Corvane::Framework::Core::App::Services::Compliance {

// Maps the app-tracking answer of the core compliance service onto the engine's own analytics
// switches, at its Start and on every consent change: Restricted runs them in limited-data mode,
// Denied switches them off, anything else lets them initialise. Registered by the second start-up
// tier under its own class; the core compliance service is injected.
class EngineComplianceListenerService : public ::Corvane::Framework::Core::Services::Base::AbstractService,
                                        public ::Corvane::Framework::Core::Services::Base::IService {
public:
    using CoreComplianceService = ::Corvane::Framework::Core::Compliance::IQNDLCoreComplianceService;
    using Status = ::Corvane::Framework::AppTrackingTransparency::AppTrackingAuthorizationStatus;

    EngineComplianceListenerService();

    // Subscribes to the core service's consent changes; Destroy unsubscribes.
    void Awake() override;
    void Start() override;
    void Destroy() override;

    void SetComplianceStatus();
    void OnAppleAppTrackingTransparencyConsentChanged(CoreComplianceService& sender, Status status);
    // Engine analytics, device statistics and performance reporting off.
    void DisableAnalytics();
    // Limit user tracking on when limited, then resume the initialisation.
    void EnableAnalytics(bool limited);

    // Holds the engine's analytics back from initialising by themselves at application start, so
    // that they stay off until the answer is known. The program calls it before its first scene.
    static void DisableAutoInitialization();

private:
    ::Corvane::Framework::Core::Services::Base::ServiceDependency<CoreComplianceService>
        _coreComplianceService{this};
    CoreComplianceService::ConsentChangedHandler consentChangedHandler_;
};

}  // namespace Corvane::Framework::Core::App::Services::Compliance
