/*
 * Asks for GDPR consent in one of two ways, chosen at each show by which footer is active: a
 * direct yes or no, or a switch confirmed with OK. RequestShow records the status it was given in
 * _consentStatus, while toggling the switch only writes _wipConsentStatus and the caption. OnOk
 * compares the two and tells the controller whether the choice changed; OnAccept and OnDeny report
 * at once and look at neither.
 */
#include "framework/consent/UI/ConsentDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/UI/SwitchButton.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void ConsentDialog::Awake() {
    Retranslate();
    Listen(acceptButton, &ConsentDialog::OnAccept);
    Listen(denyButton, &ConsentDialog::OnDeny);
    Listen(okButton, &ConsentDialog::OnOk);
    if (SwitchButton* toggle = Switch()) {
        // The handler holds a reference and asks it for the dialog at each toggle, doing nothing
        // when there is none.
        toggle->OnToggle.Add([self = Engine::Ref<ConsentDialog>(this)](bool on) {
            if (ConsentDialog* dialog = self.Get()) {
                dialog->OnConsentStatusChange(on);
            }
        });
    }
    GrowDownward(consentBody);
}

SwitchButton* ConsentDialog::Switch() const {
    Engine::Button* button = consentChangeStatusButton.Get();
    return button ? button->GetComponent<SwitchButton>() : nullptr;
}

bool ConsentDialog::RequestShow(const DialogOptionsMap* options) {
    const bool showWithAllowDeny = DialogOptionsMap::GetBool(options, DialogOptions::ShowWithAllowDeny);
    _consentStatus = DialogOptionsMap::GetConsentStatus(options, DialogOptions::GdprConsentStatus);
    SetStatusCaption(_consentStatus);
    SwitchButton* toggle = Switch();
    if (_consentStatus == ConsentStatus::Accept && toggle && !toggle->IsChecked()) {
        toggle->IsChecked(true);
    }
    // Cleared after the switch is set: should that setting raise OnToggle, the choice it records
    // is not left pending as if the player had made it.
    _wipConsentStatus.reset();
    SetActive(footerAllowDeny, showWithAllowDeny);
    SetActive(footerOk, !showWithAllowDeny);
    Show();
    return true;
}

void ConsentDialog::FillTexts(Localization::Translator& translator) {
    SetText(consentTitle, translator.GetPhrase(Phrase::Consent_Title));
    // Every privacy-policy link of the body opens the advertising legal page.
    std::string body = translator.GetPhrase(Phrase::Consent_Body, ComplianceServiceConsts::CompanyName);
    // The order matters: the first pass renames privacyPolicyLink to corvanePrivacyPolicyLink, and
    // the second turns those and the ones already so named into legalAds. Swapped, the first kind
    // would stop at corvanePrivacyPolicyLink.
    body = ReplaceAll(std::move(body), "<link=\"privacyPolicyLink\">", "<link=\"corvanePrivacyPolicyLink\">");
    body = ReplaceAll(std::move(body), "<link=\"corvanePrivacyPolicyLink\">", "<link=\"legalAds\">");
    SetText(consentBody, std::move(body));
    SetCaption(acceptButton, translator.GetPhrase(Phrase::Consent_Accept));
    SetCaption(denyButton, translator.GetPhrase(Phrase::Consent_Deny));
    SetCaption(okButton, translator.GetPhrase(Phrase::Consent_Ok));
}

void ConsentDialog::SetStatusCaption(ConsentStatus status) {
    // Deny and NoResponse share the off caption.
    const auto key = status == ConsentStatus::Accept ? Phrase::Consent_On : Phrase::Consent_Off;
    SetText(consentStatusTitle, Localization::Translator::Instance().GetPhrase(key));
}

void ConsentDialog::OnConsentStatusChange(bool on) {
    _wipConsentStatus = on ? ConsentStatus::Accept : ConsentStatus::Deny;
    SetStatusCaption(*_wipConsentStatus);
}

void ConsentDialog::OnAccept() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithConsentResult(true);
    }
}

void ConsentDialog::OnDeny() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithConsentResult(false);
    }
}

void ConsentDialog::OnOk() {
    ComplianceDialogController* controller = Controller();
    if (!controller) {
        return;
    }
    // Given Accept, a toggle to off leaves Deny pending and is reported as a change; off and on
    // again leaves Accept, equal to the given status, and is reported as no change. Without a
    // toggle the given status goes back as it came, NoResponse included.
    if (_wipConsentStatus && *_wipConsentStatus != _consentStatus) {
        const ConsentStatus changed = *_wipConsentStatus;
        controller->HideDialogWithConsentResultWithImmediateSync(true, changed);
        _wipConsentStatus.reset();
    } else {
        controller->HideDialogWithConsentResultWithImmediateSync(false,
                                                                 _wipConsentStatus.value_or(_consentStatus));
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
