/*
 * Shows a fixed confirmation with one button. The wording does not depend on the options, so the
 * texts are requested in Awake and RequestShow has nothing to do but show the dialog.
 */
#include "framework/consent/UI/SuccessDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void SuccessDialog::Awake() {
    Retranslate();
    Listen(okButton, &SuccessDialog::OnOk);
}

bool SuccessDialog::RequestShow(const DialogOptionsMap* /*options*/) {
    Show();
    return true;
}

void SuccessDialog::FillTexts(Localization::Translator& translator) {
    SetText(successTitle, translator.GetPhrase(Phrase::Success_Title));
    SetText(successBody, translator.GetPhrase(Phrase::Success_Body));
    SetCaption(okButton, translator.GetPhrase(Phrase::Success_Ok));
}

void SuccessDialog::OnOk() {
    if (ComplianceDialogController* controller = Controller()) {
        // Reached only with a controller; without one the click changes nothing.
        controller->HideDialog(false);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
