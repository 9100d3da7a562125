/*
 * Lets other services follow and query the player's consent. Handlers are added and removed in
 * pairs for three events, while the getters answer on demand in terms of ConsentStatus or a plain
 * bool. The mediation ad service, for one, subscribes to both change events and then reads the
 * GDPR status through the getter instead of the event's arguments.
 */
#pragma once

#include "base/Event.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/interfaces/Services/Compliance/ComplianceEventArgs.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance {

// Terms of service, GDPR consent and CCPA opt-out. OnBootChecksCompleted is raised when the
// consent flow at launch is over, and again after every later consent dialog sequence.
class IComplianceService : public Core::Services::Base::IService {
public:
    using ComplianceEventHandler =
        ::Base::Callback<void(IComplianceService& sender, const ComplianceEventArgs& args)>;

    // Removal takes the handler itself and not an id, so a subscriber has to keep the callback it
    // added.
    virtual void AddOnBootChecksCompleted(const ComplianceEventHandler& handler) = 0;
    virtual void RemoveOnBootChecksCompleted(const ComplianceEventHandler& handler) = 0;
    virtual void AddOnCCPAConsentChanged(const ComplianceEventHandler& handler) = 0;
    virtual void RemoveOnCCPAConsentChanged(const ComplianceEventHandler& handler) = 0;
    virtual void AddOnGDPRConsentChanged(const ComplianceEventHandler& handler) = 0;
    virtual void RemoveOnGDPRConsentChanged(const ComplianceEventHandler& handler) = 0;

    virtual void ShowPrivacyPolicySettings() = 0;
    virtual void OverrideRollbackTimeScaleValue(float rollbackValue) = 0;
    virtual Compliance::ConsentStatus GetCCPAConsentStatus() = 0;
    virtual Compliance::ConsentStatus GetGDPRConsentStatus() = 0;
    virtual bool IsGDPRApplies() = 0;
    virtual bool IsCCPADenied() = 0;
    virtual bool IsAnyComplianceApplies() = 0;
    virtual Compliance::ConsentStatus GetCurrentComplianceConsentStatus() = 0;
};

}  // namespace Corvane::Framework::Services::Compliance
