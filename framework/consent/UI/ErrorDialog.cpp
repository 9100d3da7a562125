/*
 * Shows one dialog for two kinds of failure, with _connectionError choosing title, body and button
 * caption together. The flag is set at each show, so the texts have to be filled again then and
 * not just in Awake.
 */
#include "framework/consent/UI/ErrorDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void ErrorDialog::Awake() {
    Retranslate();
    Listen(okButton, &ErrorDialog::OnOk);
}

bool ErrorDialog::RequestShow(const DialogOptionsMap* options) {
    _connectionError = DialogOptionsMap::GetBool(options, DialogOptions::ConnectionError);
    // Must follow the flag, which FillTexts reads: after a connection error, a show without the
    // option sets it to false, and the earlier error's texts would otherwise still be there.
    Retranslate();
    Show();
    return true;
}

void ErrorDialog::FillTexts(Localization::Translator& translator) {
    SetText(errorTitle,
            translator.GetPhrase(_connectionError ? Phrase::Connection_Error_Title : Phrase::Error_Title));
    SetText(errorBody,
            translator.GetPhrase(_connectionError ? Phrase::Connection_Error_Body : Phrase::Error_Body));
    SetCaption(okButton,
               translator.GetPhrase(_connectionError ? Phrase::Connection_Error_Ok : Phrase::Error_Ok));
}

void ErrorDialog::OnOk() {
    if (ComplianceDialogController* controller = Controller()) {
        // Passes false, where the close buttons of the confirmation and deletion dialogs pass
        // true.
        controller->HideDialog(false);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
