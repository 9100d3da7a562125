#pragma once

#include <cstdint>

#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Advertising {

// The iOS twin of the Android CCPA listener (its flag is "IS_CCPA_APPLIES_iOS"), which also hands
// the app-tracking authorisation to the Facebook SDK as its advertiser-tracking-enabled flag.
// Its native entry points exist only on an iOS device; elsewhere each logs a Warn line.
class FacebookAdsiOSComplianceListenerService final : public Core::Services::Base::AbstractService,
                                                      public Core::Services::Base::IService {
public:
    static constexpr const char* DB_KEY_CCPA_APPLIES = "IS_CCPA_APPLIES_iOS";
    static constexpr std::int32_t DEFAULT_CCPA_COUNTRY = 1;
    static constexpr std::int32_t DEFAULT_CCPA_STATE = 1000;

    class PInvoke {
    public:
        static void Facebook_SetLDU(std::int32_t ccpaConsent, std::int32_t ccpaCountry,
                                    std::int32_t ccpaState);
        static void Facebook_SetLDUDefault(std::int32_t ccpaConsent);
        // True when app tracking is neither denied nor restricted.
        static void Facebook_SetAdvertiserTrackingEnabled(bool value);
    };

    FacebookAdsiOSComplianceListenerService();

    // Subscribes to the CCPA changes and to the app-tracking changes.
    void Awake() override;
    void Start() override;
    void Destroy() override;

private:
    static Logging::Logger& _logger();

    void SetFacebookCCPAConsentStatus();
    bool IsCCPAApplies();
    void SetAdvertiserTrackingEnabledStatus();
    void OnCCPAConsentChanged(Compliance::IComplianceService& sender,
                              const Compliance::ComplianceEventArgs& args);
    void OnAppleAppTrackingTransparencyConsentChanged(
        Core::Compliance::IQNDLCoreComplianceService& sender,
        AppTrackingTransparency::AppTrackingAuthorizationStatus status);

    Core::Services::Base::ServiceDependency<Compliance::IComplianceService> _complianceService{this};
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> _persistencyService{this};
    Core::Services::Base::ServiceDependency<Core::Compliance::IQNDLCoreComplianceService>
        _coreComplianceService{this};
    Compliance::IComplianceService::ComplianceEventHandler ccpaConsentChanged_;
    Core::Compliance::IQNDLCoreComplianceService::ConsentChangedHandler appTrackingConsentChanged_;
};

}  // namespace Corvane::Framework::Services::Advertising
