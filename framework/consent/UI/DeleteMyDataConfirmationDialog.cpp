/*
 * Runs the yes-or-no question whose answer goes to the controller as the delete-my-data result.
 * Awake fills the texts and connects the three buttons; after that a show needs no preparation,
 * since the dialog keeps no state between shows. Each button handler makes one controller call,
 * and does nothing when there is no controller.
 */
#include "framework/consent/UI/DeleteMyDataConfirmationDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void DeleteMyDataConfirmationDialog::Awake() {
    Retranslate();
    Listen(yesButton, &DeleteMyDataConfirmationDialog::OnYes);
    Listen(cancelButton, &DeleteMyDataConfirmationDialog::OnCancel);
    Listen(closeButton, &DeleteMyDataConfirmationDialog::OnClose);
}

bool DeleteMyDataConfirmationDialog::RequestShow(const DialogOptionsMap* /*options*/) {
    Show();
    return true;
}

void DeleteMyDataConfirmationDialog::FillTexts(Localization::Translator& translator) {
    SetText(deleteMyDataConfirmationTitle, translator.GetPhrase(Phrase::DeleteMyDataConfirmation_Title));
    SetText(deleteMyDataConfirmationBody, translator.GetPhrase(Phrase::DeleteMyDataConfirmation_Body));
    SetText(deleteMyDataConfirmationConfirmationBody,
            translator.GetPhrase(Phrase::DeleteMyDataConfirmation_ConfirmationBody));
    SetCaption(yesButton, translator.GetPhrase(Phrase::DeleteMyDataConfirmation_Yes));
    SetCaption(cancelButton, translator.GetPhrase(Phrase::DeleteMyDataConfirmation_Cancel));
}

void DeleteMyDataConfirmationDialog::OnYes() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithDeleteMyDataResult(true);
    }
}

void DeleteMyDataConfirmationDialog::OnCancel() {
    if (ComplianceDialogController* controller = Controller()) {
        // Yes and Cancel share one call and differ only in the flag, so the controller hears of a
        // refusal too.
        controller->HideDialogWithDeleteMyDataResult(false);
    }
}

void DeleteMyDataConfirmationDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        // Closing gives no answer: it takes the plain hide, not the result call that Cancel makes.
        controller->HideDialog(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
