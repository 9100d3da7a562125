/*
 * Declares a dialog whose handlers turn a button press into a report to the controller, and whose
 * only state is the references to its widgets.
 */
#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The first question before the player's data is deleted.
class DeleteMyDataDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> deleteMyDataTitle;
    Engine::Ref<Engine::RichLabel> deleteMyDataBody;
    // The same name in DeleteMyDataConfirmationDialog is that dialog's main body; here it is a
    // second text with a phrase of its own.
    Engine::Ref<Engine::RichLabel> deleteMyDataConfirmationBody;
    Engine::Ref<Engine::Button> yesButton;
    Engine::Ref<Engine::Button> cancelButton;
    Engine::Ref<Engine::Button> closeButton;

    // Takes no options.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::DeleteMyData; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    // Has to name each rich label that FillTexts sets; the two lists are kept in step by hand.
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {deleteMyDataTitle.Get(), deleteMyDataBody.Get(), deleteMyDataConfirmationBody.Get()};
    }

private:
    void OnYes();
    void OnCancel();
    void OnClose();
};

}  // namespace Corvane::Framework::Services::Compliance::UI
