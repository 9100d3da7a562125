#pragma once

#include <string>

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Asks for the verification code sent to the e-mail address. Without an address it does not show:
// it asks for the show-my-data dialog with its error line instead. SUBMIT needs a code (else the
// error line shows); typing hides the error line.
class ConfirmationDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> confirmationTitle;
    Engine::Ref<Engine::RichLabel> confirmationBody;
    Engine::Ref<Engine::RichLabel> codeTitle;
    Engine::Ref<Engine::InputField> codeInputField;
    Engine::Ref<Engine::Button> requestNewCodeButton;
    Engine::Ref<Engine::Button> submitButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Label> errorMessage;

    // Reads ConfirmationEmail; false (and the show-my-data dialog) when it is not a non-empty text.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::Confirmation; }

protected:
    void Awake() override;
    void Update() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {confirmationTitle.Get(), confirmationBody.Get(), codeTitle.Get()};
    }

private:
    void OnRequestNewCode();
    void OnSubmit();
    void OnClose();

    std::string _email;
    std::string _currentText;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
