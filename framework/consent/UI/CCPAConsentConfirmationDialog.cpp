/*
 * Runs the second step of the CCPA choice, where the player confirms the change or goes back.
 * RequestShow stores the status from the options; that one field then picks the wording and
 * decides what each button hands to the dialog controller. Both buttons do nothing if there is no
 * controller.
 */
#include "framework/consent/UI/CCPAConsentConfirmationDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void CCPAConsentConfirmationDialog::Awake() {
    Listen(confirmButton, &CCPAConsentConfirmationDialog::OnConfirm);
    Listen(cancelButton, &CCPAConsentConfirmationDialog::OnBack);
    GrowDownward(ccpaConsentBody);
}

bool CCPAConsentConfirmationDialog::RequestShow(const DialogOptionsMap* options) {
    // Has to be stored before the texts are refreshed, since FillTexts picks its phrases by it.
    _ccpaConsentStatus = DialogOptionsMap::GetConsentStatus(options, DialogOptions::CcpaConsentStatus);
    Retranslate();
    Show();
    return true;
}

void CCPAConsentConfirmationDialog::FillTexts(Localization::Translator& translator) {
    // Deny alone gets the wording for turning sharing back on; Accept and NoResponse share the
    // other one.
    const bool denied = _ccpaConsentStatus == ConsentStatus::Deny;
    SetText(ccpaConsentTitle,
            translator.GetPhrase(denied ? Phrase::CCPA_EnableLimitedDataSharingConfirmation_Title
                                        : Phrase::CCPA_DontSellMyPersonalInformationConfirmation_Title));
    SetText(ccpaConsentBody,
            translator.GetPhrase(denied ? Phrase::CCPA_EnableLimitedDataSharingConfirmation_Body
                                        : Phrase::CCPA_DontSellMyPersonalInformationConfirmation_Body));
    SetCaption(cancelButton, translator.GetPhrase(Phrase::CCPA_Back));
    SetCaption(confirmButton, translator.GetPhrase(Phrase::CCPA_Confirm));
}

void CCPAConsentConfirmationDialog::OnConfirm() {
    if (ComplianceDialogController* controller = Controller()) {
        // Uses the same test as FillTexts, so the reported status fits the text the player has
        // just confirmed.
        const ConsentStatus changed =
            _ccpaConsentStatus == ConsentStatus::Deny ? ConsentStatus::Accept : ConsentStatus::Deny;
        controller->HideDialogWithCCPAResultWithImmediateSync(true, changed);
    }
}

void CCPAConsentConfirmationDialog::OnBack() {
    if (ComplianceDialogController* controller = Controller()) {
        // Hands back the status unflipped, so the previous dialog opens with the wording it had
        // before.
        controller->ShowDialog(DialogType::CCPAConsent,
                               DialogOptionsMap{{DialogOptions::CcpaConsentStatus, _ccpaConsentStatus}});
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
