#pragma once

#include <functional>

#include "base/Event.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"

namespace Corvane::Framework::AppTrackingTransparency::Script {

// The scene behaviour that talks to the operating system's app-tracking authorisation. It becomes
// ready (IsInitialized, then OnInitialized) when the engine starts it, on a later frame than the
// call that added it.
class IAppTrackingTransparencyScript {
public:
    using InitializedHandler = ::Base::Callback<void()>;
    using AuthorizationCallback = std::function<void(AppTrackingAuthorizationStatus status)>;

    virtual ~IAppTrackingTransparencyScript() = default;

    virtual void AddOnInitialized(const InitializedHandler& handler) = 0;
    virtual void RemoveOnInitialized(const InitializedHandler& handler) = 0;
    virtual bool IsInitialized() const = 0;
    virtual void RequestTrackingAuthorization(AuthorizationCallback callback) = 0;
    virtual AppTrackingAuthorizationStatus TrackingAuthorizationStatus() = 0;
    virtual void OpenTrackingPreferences() = 0;
    virtual bool IsSupported() = 0;
};

}  // namespace Corvane::Framework::AppTrackingTransparency::Script
