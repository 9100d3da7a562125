#pragma once

#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"

namespace Corvane::Framework::Services::Advertising {

// Switches off the in-app-purchase reporting of Google's mobile ads SDK on iOS once app tracking
// is denied or restricted; it is never switched on again. Its native entry point exists only on
// an iOS device; elsewhere it logs a Warn line.
class GoogleMobileAdsiOSComplianceListenerService final : public Core::Services::Base::AbstractService,
                                                          public Core::Services::Base::IService {
public:
    class PInvoke {
    public:
        static void GoogleMobileAds_SetDisableIapReporting();
    };

    GoogleMobileAdsiOSComplianceListenerService();

    // Subscribes to the app-tracking changes.
    void Awake() override;
    void Start() override { SetDisableIAPReporting(); }
    void Destroy() override;

private:
    static Logging::Logger& _logger();

    void SetDisableIAPReporting();
    void OnAppleAppTrackingTransparencyConsentChanged(
        Core::Compliance::IQNDLCoreComplianceService& sender,
        AppTrackingTransparency::AppTrackingAuthorizationStatus status);

    Core::Services::Base::ServiceDependency<Core::Compliance::IQNDLCoreComplianceService>
        _coreComplianceService{this};
    Core::Compliance::IQNDLCoreComplianceService::ConsentChangedHandler appTrackingConsentChanged_;
};

}  // namespace Corvane::Framework::Services::Advertising
