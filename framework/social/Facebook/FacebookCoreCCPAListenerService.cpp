/*
 * Turns the player's CCPA consent into the SDK's data processing options. The consent step is
 * reached in two ways: from RunPostFacebookInit, which the social service calls after a completed
 * login, and from the consent-changed handler that Start subscribes. The step first asks whether
 * CCPA applies and then maps the consent to an option list. Two persisted flags carry state
 * between runs: that the first run is done, and that a denial was seen.
 */
#include <stdexcept>
#include <string>

#include "base/Text.h"
#include "framework/social/Facebook/FacebookService.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

using Compliance::ConsentStatus;
using Listener = FacebookService::FacebookCoreCCPAListenerService;

// The handler is kept as a member so that Destroy can remove the same one that Start added.
Listener::FacebookCoreCCPAListenerService()
    : AbstractService(nullptr, {}),
      consentChangedHandler_(
          [this](Compliance::IComplianceService& sender, const Compliance::ComplianceEventArgs& args) {
              OnCCPAConsentChanged(sender, args);
          }) {}

Listener::~FacebookCoreCCPAListenerService() = default;

void Listener::Start() {
    complianceService_->AddOnCCPAConsentChanged(consentChangedHandler_);
}

void Listener::Destroy() {
    complianceService_->RemoveOnCCPAConsentChanged(consentChangedHandler_);
}

void Listener::RunPostFacebookInit() {
    if (persistencyService_->GetBool(DbKeyCCPAInitialValueSent, false)) {
        return;
    }
    logger().Info("Running post Facebook Init for LDU activation.");
    SetFacebookCCPAConsentStatus();
    // Set last, so that a consent step that throws leaves the flag false and a later login tries
    // again. It is also set when CCPA did not apply and nothing was sent.
    persistencyService_->SetBool(DbKeyCCPAInitialValueSent, true, false);
}

bool Listener::IsCCPAApplies() {
    const bool denied = complianceService_->IsCCPADenied();
    const bool stored = persistencyService_->GetBool(DbKeyCCPAApplies, false);
    if (denied) {
        if (!stored) {
            persistencyService_->SetBool(DbKeyCCPAApplies, true, false);
            persistencyService_->PersistData();
        }
        return true;
    }
    if (stored) {
        persistencyService_->SetBool(DbKeyCCPAApplies, false, false);
        persistencyService_->PersistData();
        // Still true this once, so that the end of a denial reaches the SDK. After Deny the stored
        // flag is true; on a change to Accept this call clears it and returns true, and
        // FacebookSetLDU sends the empty option list; the next call returns false.
        return true;
    }
    return false;
}

void Listener::SetFacebookCCPAConsentStatus() {
    if (!IsCCPAApplies()) {
        return;
    }
    const ConsentStatus consent = complianceService_->GetCCPAConsentStatus();
    switch (consent) {
        case ConsentStatus::NoResponse:
        case ConsentStatus::Accept:
        case ConsentStatus::Deny:
            FacebookSetLDU(consent, DefaultCCPACountry, DefaultCCPAState);
            return;
    }
    throw std::out_of_range("consentStatus: " + std::to_string(static_cast<int>(consent)));
}

void Listener::FacebookSetLDU(ConsentStatus consent, int country, int state) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    switch (consent) {
        case ConsentStatus::Deny: {
            std::string text = "CCPA consent is Denied. Activating Facebook LDU. Country: ";
            ::Base::AppendInt(text, country);
            text += ", State: ";
            ::Base::AppendInt(text, state);
            logger().Info(text);
            if (sdk->IsInitialized()) {
                sdk->SetDataProcessingOptions({LimitedDataUseOption}, country, state);
            }
            return;
        }
        case ConsentStatus::Accept:
            logger().Info("CCPA consent is Accepted. Disabling Facebook LDU.");
            if (sdk->IsInitialized()) {
                sdk->SetDataProcessingOptions({});
            }
            return;
        // NoResponse lands here: the SDK's current options are left as they are.
        default:
            logger().Info(
                "CCPA consent is NOT asked to user or is Facebook framework initialized before Compliance "
                "Framework?");
            return;
    }
}

void Listener::OnCCPAConsentChanged(Compliance::IComplianceService&, const Compliance::ComplianceEventArgs&) {
    SetFacebookCCPAConsentStatus();
}

void Listener::FacebookSetLDUWithDefaultValues(ConsentStatus) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    if (sdk->IsInitialized()) {
        sdk->SetDataProcessingOptions({LimitedDataUseOption}, DefaultCCPACountry, DefaultCCPAState);
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
