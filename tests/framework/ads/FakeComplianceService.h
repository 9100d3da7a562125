/*
 * Stands in for the compliance service so that a test decides the consent answers and when a
 * change is announced. The status getters read two public fields, and the subscription methods
 * feed two handler lists that a test can count or raise. Everything else does nothing or gives a
 * fixed answer.
 */
#pragma once

// A registrable compliance service whose consent answers the case sets, for the ad tests and
// benchmarks (no test framework needed).

#include "framework/compliance/Core/Compliance/HandlerList.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"

namespace AdsTest {

namespace Compliance = Corvane::Framework::Services::Compliance;

class FakeComplianceService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                                    public Compliance::IComplianceService {
public:
    // Writing this field directly changes the answer without telling the handlers, which suits
    // setting consent before a listener starts. ChangeCCPA is the way to announce a change.
    Compliance::ConsentStatus ccpa = Compliance::ConsentStatus::NoResponse;
    Compliance::ConsentStatus gdpr = Compliance::ConsentStatus::NoResponse;
    // Public so that a test can check how many handlers are subscribed, for example that a
    // listener loaded once added just one.
    Corvane::Framework::Core::Compliance::HandlerList<ComplianceEventHandler> ccpaChanged;
    Corvane::Framework::Core::Compliance::HandlerList<ComplianceEventHandler> gdprChanged;

    // Stores a new CCPA status and raises the change.
    void ChangeCCPA(Compliance::ConsentStatus status) {
        // Stored before raising, so a handler that asks the service again sees the new status.
        ccpa = status;
        ccpaChanged.Raise(*this, Compliance::ComplianceEventArgs(status, "4.0.0"));
    }

    void Awake() override {}
    void Start() override {}
    void Destroy() override {}
    void AddOnBootChecksCompleted(const ComplianceEventHandler&) override {}
    void RemoveOnBootChecksCompleted(const ComplianceEventHandler&) override {}
    void AddOnCCPAConsentChanged(const ComplianceEventHandler& h) override { ccpaChanged.Add(h); }
    void RemoveOnCCPAConsentChanged(const ComplianceEventHandler& h) override { ccpaChanged.Remove(h); }
    void AddOnGDPRConsentChanged(const ComplianceEventHandler& h) override { gdprChanged.Add(h); }
    void RemoveOnGDPRConsentChanged(const ComplianceEventHandler& h) override { gdprChanged.Remove(h); }
    void ShowPrivacyPolicySettings() override {}
    void OverrideRollbackTimeScaleValue(float) override {}
    Compliance::ConsentStatus GetCCPAConsentStatus() override { return ccpa; }
    Compliance::ConsentStatus GetGDPRConsentStatus() override { return gdpr; }
    bool IsGDPRApplies() override { return false; }
    // Only an explicit Deny counts as denied; the initial NoResponse does not.
    bool IsCCPADenied() override { return ccpa == Compliance::ConsentStatus::Deny; }
    bool IsAnyComplianceApplies() override { return false; }
    // Follows the GDPR field, so a change to the CCPA field does not show here.
    Compliance::ConsentStatus GetCurrentComplianceConsentStatus() override { return gdpr; }
};

}  // namespace AdsTest
