#pragma once

#include <memory>
#include <string>

#include "framework/compliance/AppTrackingTransparency/AppTrackingTransparencyController.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/compliance/Core/Compliance/Services/AppleAppTracking/IQNDLAppleAppTrackingComplianceService.h"
#include "framework/core/Services/Base/AbstractService.h"

namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking {

// The app-tracking compliance service over the controller and its scene script. Awake creates the
// controller, Start initialises it, and the service is ready (IsInitialized, then OnInitialized,
// once) when the engine has started the script. Every question to the controller before then
// throws std::runtime_error (AppTrackingTransparencyController::NotInitializedMessage); that
// includes IsSupported(), also while disabled.
class QNDLAppleAppTrackingComplianceService : public Core::Services::Base::AbstractService,
                                              public IQNDLAppleAppTrackingComplianceService {
public:
    // Disabled.
    QNDLAppleAppTrackingComplianceService();
    explicit QNDLAppleAppTrackingComplianceService(bool enabledFlag);

    void AddOnInitialized(const InitializedHandler& handler) override;
    void RemoveOnInitialized(const InitializedHandler& handler) override;
    // Enabled and supported: the controller's status; otherwise NotDetermined.
    AppTrackingTransparency::AppTrackingAuthorizationStatus TrackingAuthorizationStatus() override;
    // Enabled and supported: the controller's request; otherwise the callback gets NotDetermined
    // at once.
    void RequestTrackingAuthorization(AuthorizationCallback callback) override;
    // Enabled and supported: the controller's call; otherwise nothing.
    void OpenTrackingPreferences() override;

    void Awake() override;
    void Start() override;
    void Destroy() override;

    std::string Name() override;
    bool IsEnabled() override;
    bool IsInitialized() override;
    bool IsSupported() override;

    bool CheckEnabledAndSupported();

private:
    AppTrackingTransparency::AppTrackingTransparencyController& Controller();

    std::unique_ptr<AppTrackingTransparency::AppTrackingTransparencyController> attController_;
    bool enabled_ = false;
    bool isInitialized_ = false;
    HandlerList<InitializedHandler> onInitialized_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking
