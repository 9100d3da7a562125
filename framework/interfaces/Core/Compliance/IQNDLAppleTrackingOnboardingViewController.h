#pragma once

#include "base/Event.h"
#include "framework/interfaces/AppTrackingTransparency/AppTrackingAuthorizationStatus.h"
#include "framework/interfaces/Core/Compliance/QDNLAppleTrackingOnboardingCompleteEventArgs.h"

namespace Corvane::Framework::Core::Compliance {

class IQNDLCoreComplianceService;

// A screen of the application's own that explains the app-tracking request before the system
// prompt. It raises OnComplete once (Ok: the user agrees to be asked; Cancel: the user declines);
// Dispose tells it that the flow is over, whether the system prompt was shown and the final answer.
class IQNDLAppleTrackingOnboardingViewController {
public:
    using CompleteHandler = ::Base::Callback<void(IQNDLAppleTrackingOnboardingViewController& sender,
                                                  const QDNLAppleTrackingOnboardingCompleteEventArgs& args)>;

    virtual ~IQNDLAppleTrackingOnboardingViewController() = default;

    virtual void AddOnComplete(const CompleteHandler& handler) = 0;
    virtual void RemoveOnComplete(const CompleteHandler& handler) = 0;
    virtual void Show(IQNDLCoreComplianceService& service) = 0;
    virtual void Dispose(bool popupRequested,
                         AppTrackingTransparency::AppTrackingAuthorizationStatus status) = 0;
};

}  // namespace Corvane::Framework::Core::Compliance
