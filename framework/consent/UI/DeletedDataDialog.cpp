/*
 * Shows a closing message with a single OK button, the one control the dialog listens to. OnOk
 * reports through its own controller call rather than the plain HideDialog, so the controller can
 * tell this ending from an ordinary close.
 */
#include "framework/consent/UI/DeletedDataDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void DeletedDataDialog::Awake() {
    Retranslate();
    Listen(okButton, &DeletedDataDialog::OnOk);
}

bool DeletedDataDialog::RequestShow(const DialogOptionsMap* /*options*/) {
    // No option is read and no text depends on the show, so there is nothing to prepare first.
    Show();
    return true;
}

void DeletedDataDialog::FillTexts(Localization::Translator& translator) {
    SetText(deletedDataTitle, translator.GetPhrase(Phrase::DeletedData_Title));
    SetText(deletedDataBody, translator.GetPhrase(Phrase::DeletedData_Body));
    SetCaption(okButton, translator.GetPhrase(Phrase::DeletedData_Ok));
}

void DeletedDataDialog::OnOk() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithDeletedDataResult();
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
