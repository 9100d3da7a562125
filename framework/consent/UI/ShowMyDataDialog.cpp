/*
 * Collects an e-mail address and passes it to the dialog controller. RequestShow empties the field
 * and sets the error line from the options; Update then watches the field and hides that line once
 * the text changes. Both buttons read the field afresh and test it with IsValidEmail, but only
 * submitting insists on a valid address. _currentText holds the text last seen, which is how
 * Update tells typing from an unchanged field.
 */
#include "framework/consent/UI/ShowMyDataDialog.h"

#include <regex>

#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

namespace {

// Longer texts are no e-mail addresses (an address fits a mail path of 256 characters); the limit
// also keeps the regular expression's backtracking, which recurses per character, short.
constexpr std::size_t kMaxEmailLength = 254;

}  // namespace

bool ShowMyDataDialog::IsValidEmail(std::string_view email) {
    // The pattern is optional as a whole and would match an empty text, so emptiness is refused
    // here. The length is tested before the expression runs.
    if (email.empty() || email.size() > kMaxEmailLength) {
        return false;
    }
    static const std::regex pattern(R"(^([\w.\-]+@([\w\-]+\.)+[\w\-]{2,4})?$)", std::regex::ECMAScript);
    return std::regex_match(email.begin(), email.end(), pattern);
}

void ShowMyDataDialog::Awake() {
    Retranslate();
    Listen(enterCodeButton, &ShowMyDataDialog::OnEnterCode);
    Listen(submitButton, &ShowMyDataDialog::OnSubmit);
    Listen(closeButton, &ShowMyDataDialog::OnClose);
}

bool ShowMyDataDialog::RequestShow(const DialogOptionsMap* options) {
    if (Engine::InputField* field = emailInputField.Get()) {
        field->text(std::string());
    }
    // The emptied field is no typing: an error line asked for stays until the player types.
    _currentText.clear();
    SetActive(errorMessage, DialogOptionsMap::GetBool(options, DialogOptions::ShowEnterEmailError));
    Show();
    return true;
}

std::string ShowMyDataDialog::EnteredText() const {
    const Engine::InputField* field = emailInputField.Get();
    return field ? field->text() : std::string();
}

void ShowMyDataDialog::Update() {
    const Engine::InputField* field = emailInputField.Get();
    // After "bob" is refused, _currentText is also "bob" and the error line stays; typing "bob@"
    // makes the two differ and hides it.
    if (field && field->text() != _currentText) {
        _currentText = field->text();
        if (IsActive(errorMessage)) {
            SetActive(errorMessage, false);
        }
    }
}

void ShowMyDataDialog::FillTexts(Localization::Translator& translator) {
    SetText(showMyDataTitle, translator.GetPhrase(Phrase::ShowMyData_Title));
    SetText(showMyDataBody, translator.GetPhrase(Phrase::ShowMyData_Body));
    SetText(emailTitle, translator.GetPhrase(Phrase::ShowMyData_EmailTitle));
    SetCaption(enterCodeButton, translator.GetPhrase(Phrase::ShowMyData_EnterCode));
    SetCaption(submitButton, translator.GetPhrase(Phrase::ShowMyData_Submit));
    SetText(errorMessage, translator.GetPhrase(Phrase::ShowMyData_EmailMessage));
}

void ShowMyDataDialog::OnEnterCode() {
    if (ComplianceDialogController* controller = Controller()) {
        std::string email = EnteredText();
        // The test runs before the text is moved from, as the condition of ?: is evaluated first.
        // An address such as "bob" is passed as no address, with no error line.
        controller->HideDialogWithEnterCodeRequest(
            IsValidEmail(email) ? std::optional<std::string>(std::move(email)) : std::nullopt);
    }
}

void ShowMyDataDialog::OnSubmit() {
    const std::string email = EnteredText();
    // Tested before the controller is looked up, so a bad address shows the error line and leaves
    // the dialog open.
    if (!IsValidEmail(email)) {
        SetActive(errorMessage, true);
        return;
    }
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithShowMyDataResult(email);
    }
}

void ShowMyDataDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialog(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
