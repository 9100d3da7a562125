#pragma once

// A registrable compliance service whose consent answers the case sets, for the ad tests and
// benchmarks (no test framework needed).

#include <algorithm>
#include <cstddef>
#include <vector>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"

namespace AdsTest {

namespace Compliance = Corvane::Framework::Services::Compliance;

// Handlers with the add/remove-by-identity rules of the service interfaces.
template <class H>
class Handlers {
public:
    void Add(const H& h) { list_.push_back(h); }
    void Remove(const H& h) {
        auto it = std::find(list_.begin(), list_.end(), h);
        if (it != list_.end()) {
            list_.erase(it);
        }
    }
    template <class... A>
    void Raise(A&&... args) const {
        auto snapshot = list_;
        for (const H& h : snapshot) {
            h(args...);
        }
    }
    std::size_t Count() const { return list_.size(); }

private:
    std::vector<H> list_;
};

class FakeComplianceService final : public Corvane::Framework::Core::Services::Base::AbstractService,
                                    public Compliance::IComplianceService {
public:
    Compliance::ConsentStatus ccpa = Compliance::ConsentStatus::NoResponse;
    Compliance::ConsentStatus gdpr = Compliance::ConsentStatus::NoResponse;
    Handlers<ComplianceEventHandler> ccpaChanged;
    Handlers<ComplianceEventHandler> gdprChanged;

    // Stores a new CCPA status and raises the change.
    void ChangeCCPA(Compliance::ConsentStatus status) {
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
    bool IsCCPADenied() override { return ccpa == Compliance::ConsentStatus::Deny; }
    bool IsAnyComplianceApplies() override { return false; }
    Compliance::ConsentStatus GetCurrentComplianceConsentStatus() override { return gdpr; }
};

}  // namespace AdsTest
