#pragma once

#include <memory>

#include "base/Event.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceServiceAppleAppTracking.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceServiceCCPA.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceServiceGDPR.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {
class IQNDLPersonalDataAccessService;
}

namespace Corvane::Framework::Core::Compliance {

// The first service of start-up: the consent queries of the rest of the system and the
// app-tracking consent flow. It reports ready through OnServiceInitialized, on a later frame than
// the call that started it.
class IQNDLCoreComplianceService : public Core::Services::Base::IService,
                                   public IQNDLCoreComplianceServiceAppleAppTracking,
                                   public IQNDLCoreComplianceServiceGDPR,
                                   public IQNDLCoreComplianceServiceCCPA {
public:
    using ServiceInitializedHandler = ::Base::Callback<void()>;
    using ConsentChangedHandler = ::Base::Callback<void(
        IQNDLCoreComplianceService& sender, AppTrackingTransparency::AppTrackingAuthorizationStatus status)>;

    virtual void AddOnServiceInitialized(const ServiceInitializedHandler& handler) = 0;
    virtual void RemoveOnServiceInitialized(const ServiceInitializedHandler& handler) = 0;
    virtual void AddOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& handler) = 0;
    virtual void RemoveOnAppleAppTrackingTransparencyConsentChanged(const ConsentChangedHandler& handler) = 0;

    virtual std::shared_ptr<Services::PersonalDataAccess::IQNDLPersonalDataAccessService>
    PersonalDataAccessService() = 0;
    virtual bool Initialized() = 0;
    virtual bool IsAnalyticsMMPSDKLoadAuthorized() = 0;
    virtual bool IsIDFAAccessAuthorized() = 0;
    // The persisted flag as read when the service started.
    virtual bool IsAppleAppTrackingTransparencyOnBoardingDisplayedOnAppStartBefore() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance
