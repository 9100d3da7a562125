/*
 * Collects a verification code for one e-mail address and hands both to the controller.
 * RequestShow stores the address in _email; OnSubmit and OnRequestNewCode later pass on that
 * stored copy, so a successful show has to come before either. Update polls the input field
 * against _currentText to notice typing, and a change takes down the error line that OnSubmit put
 * up.
 */
#include "framework/consent/UI/ConfirmationDialog.h"

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void ConfirmationDialog::Awake() {
    Retranslate();
    Listen(requestNewCodeButton, &ConfirmationDialog::OnRequestNewCode);
    Listen(submitButton, &ConfirmationDialog::OnSubmit);
    Listen(closeButton, &ConfirmationDialog::OnClose);
}

bool ConfirmationDialog::RequestShow(const DialogOptionsMap* options) {
    std::optional<std::string> email = DialogOptionsMap::GetString(options, DialogOptions::ConfirmationEmail);
    if (email && !email->empty()) {
        if (Engine::InputField* field = codeInputField.Get()) {
            field->text(std::string());
        }
        // Emptied together with the field, so the next Update finds both equal and does not take
        // the clearing for typing.
        _currentText.clear();
        _email = std::move(*email);
        SetActive(errorMessage, false);
        Show();
        return true;
    }
    if (ComplianceDialogController* controller = Controller()) {
        controller->ShowDialog(DialogType::ShowMyData,
                               DialogOptionsMap{{DialogOptions::ShowEnterEmailError, true}});
    }
    return false;
}

void ConfirmationDialog::Update() {
    const Engine::InputField* field = codeInputField.Get();
    // With _currentText at "12" and the field at "123", the new text is stored and the error line
    // goes; an unchanged field leaves the line up.
    if (field && field->text() != _currentText) {
        _currentText = field->text();
        if (IsActive(errorMessage)) {
            SetActive(errorMessage, false);
        }
    }
}

void ConfirmationDialog::FillTexts(Localization::Translator& translator) {
    SetText(confirmationTitle, translator.GetPhrase(Phrase::Confirmation_Title));
    SetText(confirmationBody, translator.GetPhrase(Phrase::Confirmation_Body));
    SetText(codeTitle, translator.GetPhrase(Phrase::Confirmation_Code));
    SetCaption(requestNewCodeButton, translator.GetPhrase(Phrase::Confirmation_RequestNewCode));
    SetCaption(submitButton, translator.GetPhrase(Phrase::Confirmation_Submit));
    SetText(errorMessage, translator.GetPhrase(Phrase::Confirmation_CodeMessage));
}

void ConfirmationDialog::OnRequestNewCode() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithNewCodeRequest(_email);
    }
}

void ConfirmationDialog::OnSubmit() {
    const Engine::InputField* field = codeInputField.Get();
    // A missing field counts as an empty code, so it ends at the error line and nothing reaches
    // the controller.
    const std::string code = field ? field->text() : std::string();
    if (code.empty()) {
        SetActive(errorMessage, true);
        return;
    }
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithConfirmationResult(_email, code);
    }
}

void ConfirmationDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialog(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
