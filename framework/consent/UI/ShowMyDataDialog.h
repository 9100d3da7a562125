#pragma once

#include <string>
#include <string_view>

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Asks for the e-mail address a copy of the player's data goes to. SUBMIT needs a valid address
// (else the error line shows); ENTER CODE passes the address when it is valid and none otherwise.
// Typing hides the error line.
class ShowMyDataDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> showMyDataTitle;
    Engine::Ref<Engine::RichLabel> showMyDataBody;
    Engine::Ref<Engine::RichLabel> emailTitle;
    Engine::Ref<Engine::InputField> emailInputField;
    Engine::Ref<Engine::Button> enterCodeButton;
    Engine::Ref<Engine::Button> submitButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Label> errorMessage;

    // Not empty, and the whole text matches ^([\w.\-]+@([\w\-]+\.)+[\w\-]{2,4})?$ (\w: ASCII letters,
    // digits and '_').
    [[nodiscard]] static bool IsValidEmail(std::string_view email);

    // Reads ShowEnterEmailError; the field starts empty.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::ShowMyData; }

protected:
    void Awake() override;
    void Update() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {showMyDataTitle.Get(), showMyDataBody.Get(), emailTitle.Get()};
    }

private:
    std::string EnteredText() const;
    void OnEnterCode();
    void OnSubmit();
    void OnClose();

    std::string _currentText;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
