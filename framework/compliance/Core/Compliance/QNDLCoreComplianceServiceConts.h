#pragma once

namespace Corvane::Framework::Core::Compliance {

class QNDLCoreComplianceServiceConts {
public:
    static constexpr const char* SdkVersion = "4.0.0";
    // Set once an onboarding screen was shown that may not open the system's tracking settings.
    static constexpr const char* PersistencyAppleATTOnBoardingDisplayedOnAppStartBeforeFlag =
        "qndl-compiance-att-onboarding-displayed-app-boot";

    // The service's settings, filled by the application before start-up. Each switch is a bool,
    // false when absent.
    class Context {
    public:
        static constexpr const char* Name = "QNDLCoreComplianceService";
        static constexpr const char* KeyDisableComplianceGDPR = "disable-compliance-gdpr";
        static constexpr const char* KeyDisableComplianceCCPA = "disable-compliance-ccpa";
        static constexpr const char* KeyDisableComplianceAppleATT = "disable-compliance-appleatt";
        // The fully qualified name of the application's own Android class whose static
        // "GetAndroidID" gives the device id (text; read by the personal-data access service).
        static constexpr const char* KeyAndroidUtilityClass = "android-utility-class";
    };
};

}  // namespace Corvane::Framework::Core::Compliance
