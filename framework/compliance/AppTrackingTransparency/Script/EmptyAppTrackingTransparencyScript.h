#pragma once

#include "engine/Behaviour.h"
#include "framework/compliance/AppTrackingTransparency/Script/IAppTrackingTransparencyScript.h"
#include "framework/compliance/Core/Compliance/HandlerList.h"

namespace Corvane::Framework::AppTrackingTransparency::Script {

// The script of platforms without app-tracking authorisation: not supported; a request answers
// Authorized at once, the status is Authorized and opening the settings does nothing.
class EmptyAppTrackingTransparencyScript : public Engine::Behaviour, public IAppTrackingTransparencyScript {
public:
    void AddOnInitialized(const InitializedHandler& handler) override;
    void RemoveOnInitialized(const InitializedHandler& handler) override;
    bool IsInitialized() const override { return isInitialized_; }
    void RequestTrackingAuthorization(AuthorizationCallback callback) override;
    AppTrackingAuthorizationStatus TrackingAuthorizationStatus() override;
    void OpenTrackingPreferences() override;
    bool IsSupported() override;

protected:
    // Ready from here on: IsInitialized, then OnInitialized.
    void Start() override;

private:
    Core::Compliance::HandlerList<InitializedHandler> onInitialized_;
    bool isInitialized_ = false;
};

}  // namespace Corvane::Framework::AppTrackingTransparency::Script
