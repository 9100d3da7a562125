#pragma once

#include <cstdint>

#include "framework/core/Logging/Logger.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/IPersistencyService.h"

namespace Corvane::Framework::Services::Advertising {

// Hands the user's CCPA choice to the Facebook SDK on Android as its limited-data-use setting:
// while the user denies, at every start and every change; once more after the denial is lifted;
// never for a user who never denied. The last answer is kept in the persisted flag
// "IS_CCPA_APPLIES_ANDROID". Registered under its own class by the network adapter that needs it.
class FacebookAdsAndroidCCPAListenerService final : public Core::Services::Base::AbstractService,
                                                    public Core::Services::Base::IService {
public:
    static constexpr const char* DB_KEY_CCPA_APPLIES = "IS_CCPA_APPLIES_ANDROID";
    // The SDK's codes of the United States and of California.
    static constexpr std::int32_t DEFAULT_CCPA_COUNTRY = 1;
    static constexpr std::int32_t DEFAULT_CCPA_STATE = 1000;

    // The native entry points: the static "setLDU" of the app's Java helper class of the Facebook
    // SDK (AdsSettings::FacebookAndroidHelperClassName) through the Java bridge; without an
    // Android runtime the call is recorded (AdsPlatform::NativeCalls) and logged at Debug. A
    // failing Java call throws.
    class PInvoke {
    public:
        static void Facebook_SetLDU(std::int32_t ccpaConsent, std::int32_t ccpaCountry,
                                    std::int32_t ccpaState);
        static void Facebook_SetLDUDefault(std::int32_t ccpaConsent);
    };

    FacebookAdsAndroidCCPAListenerService();

    // Subscribes to the compliance service's CCPA changes.
    void Awake() override;
    void Start() override { SetFacebookCCPAConsentStatus(); }
    void Destroy() override;

private:
    static Logging::Logger& _logger();

    void SetFacebookCCPAConsentStatus();
    // Whether the network is to hear the CCPA status now; keeps the persisted flag.
    bool IsCCPAApplies();
    void OnCCPAConsentChanged(Compliance::IComplianceService& sender,
                              const Compliance::ComplianceEventArgs& args);

    Core::Services::Base::ServiceDependency<Compliance::IComplianceService> _complianceService{this};
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> _persistencyService{this};
    Compliance::IComplianceService::ComplianceEventHandler ccpaConsentChanged_;
};

}  // namespace Corvane::Framework::Services::Advertising
