/*
 * Runs the first step of the CCPA choice and explains what a change would mean. RequestShow stores
 * the current status, which picks the wording and travels on unchanged with either button: OK
 * passes it to the confirmation dialog, close reports it to the controller.
 */
#include "framework/consent/UI/CCPAConsentDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void CCPAConsentDialog::Awake() {
    // Works with the status held at this moment, which is NoResponse until RequestShow stores
    // another.
    Retranslate();
    Listen(okButton, &CCPAConsentDialog::OnOk);
    Listen(closeButton, &CCPAConsentDialog::OnClose);
    GrowDownward(ccpaConsentBody);
}

bool CCPAConsentDialog::RequestShow(const DialogOptionsMap* options) {
    _ccpaConsentStatus = DialogOptionsMap::GetConsentStatus(options, DialogOptions::CcpaConsentStatus);
    Retranslate();
    Show();
    return true;
}

void CCPAConsentDialog::FillTexts(Localization::Translator& translator) {
    // Accept and NoResponse both lead to the offer to turn relevant ads off.
    const bool denied = _ccpaConsentStatus == ConsentStatus::Deny;
    SetText(ccpaConsentTitle,
            translator.GetPhrase(denied ? Phrase::CCPA_EnableLimitedDataSharing_Title
                                        : Phrase::CCPA_DontSellMyPersonalInformation_Title));
    // The privacy-policy link of the body opens the maker's own privacy policy.
    std::string body = translator.GetPhrase(
        denied ? Phrase::CCPA_EnableLimitedDataSharing_Body : Phrase::CCPA_DontSellMyPersonalInformation_Body,
        ComplianceServiceConsts::CompanyName);
    // The swap works on the translated text and looks for the complete opening tag, so a
    // translation has to spell the tag exactly this way for its link to be redirected.
    SetText(ccpaConsentBody, ReplaceAll(std::move(body), "<link=\"privacyPolicyLink\">",
                                        "<link=\"corvanePrivacyPolicyLink\">"));
    SetCaption(okButton, translator.GetPhrase(denied ? Phrase::CCPA_TurnOnRelevantAds
                                                     : Phrase::CCPA_TurnOffRelevantAds));
}

void CCPAConsentDialog::OnOk() {
    if (ComplianceDialogController* controller = Controller()) {
        // Sends the present status, not the wanted one, because the confirmation does the flipping
        // itself.
        controller->ShowDialog(DialogType::CCPAConsentConfirmation,
                               DialogOptionsMap{{DialogOptions::CcpaConsentStatus, _ccpaConsentStatus}});
    }
}

void CCPAConsentDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithCCPAResultWithImmediateSync(false, _ccpaConsentStatus);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
