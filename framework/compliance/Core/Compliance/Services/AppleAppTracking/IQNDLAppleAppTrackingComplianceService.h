#pragma once

#include <functional>

#include "base/Event.h"
#include "framework/compliance/Core/Compliance/Services/IComplianceImplementationService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"

namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking {

// The app-tracking compliance implementation: the operating system's authorisation, switched off
// by configuration or missing on the device answers NotDetermined. Ready (OnInitialized) on a later
// frame than its Start; nothing of it may be asked before that.
class IQNDLAppleAppTrackingComplianceService : public Core::Services::Base::IService,
                                               public IComplianceImplementationService {
public:
    using InitializedHandler = ::Base::Callback<void()>;
    using AuthorizationCallback =
        std::function<void(AppTrackingTransparency::AppTrackingAuthorizationStatus status)>;

    virtual void AddOnInitialized(const InitializedHandler& handler) = 0;
    virtual void RemoveOnInitialized(const InitializedHandler& handler) = 0;
    virtual AppTrackingTransparency::AppTrackingAuthorizationStatus TrackingAuthorizationStatus() = 0;
    virtual void RequestTrackingAuthorization(AuthorizationCallback callback) = 0;
    virtual void OpenTrackingPreferences() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking
