/*
 * Puts the opening question about data deletion and passes the answer on as a request result, a
 * different controller call from the one DeleteMyDataConfirmationDialog makes for its own answer.
 * The dialog itself deletes nothing and does not open the next question; it only reports. Its
 * texts are filled through Awake, and RequestShow just shows it, ignoring the options.
 */
#include "framework/consent/UI/DeleteMyDataDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void DeleteMyDataDialog::Awake() {
    Retranslate();
    Listen(yesButton, &DeleteMyDataDialog::OnYes);
    Listen(cancelButton, &DeleteMyDataDialog::OnCancel);
    Listen(closeButton, &DeleteMyDataDialog::OnClose);
}

bool DeleteMyDataDialog::RequestShow(const DialogOptionsMap* /*options*/) {
    Show();
    return true;
}

void DeleteMyDataDialog::FillTexts(Localization::Translator& translator) {
    SetText(deleteMyDataTitle, translator.GetPhrase(Phrase::DeleteMyData_Title));
    SetText(deleteMyDataBody, translator.GetPhrase(Phrase::DeleteMyData_Body));
    SetText(deleteMyDataConfirmationBody, translator.GetPhrase(Phrase::DeleteMyData_ConfirmationBody));
    SetCaption(yesButton, translator.GetPhrase(Phrase::DeleteMyData_Yes));
    SetCaption(cancelButton, translator.GetPhrase(Phrase::DeleteMyData_Cancel));
}

void DeleteMyDataDialog::OnYes() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithDeleteMyDataRequestResult(true);
    }
}

void DeleteMyDataDialog::OnCancel() {
    if (ComplianceDialogController* controller = Controller()) {
        // A refusal is reported as false rather than dropped, unlike OnClose, which gives no
        // answer.
        controller->HideDialogWithDeleteMyDataRequestResult(false);
    }
}

void DeleteMyDataDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialog(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
