/*
 * Declares a dialog of three rich texts and three buttons that holds no data beyond these
 * references, so one show leaves nothing behind for the next.
 */
#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The second question: deleting the data cannot be undone.
class DeleteMyDataConfirmationDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> deleteMyDataConfirmationTitle;
    Engine::Ref<Engine::RichLabel> deleteMyDataConfirmationBody;
    Engine::Ref<Engine::RichLabel> deleteMyDataConfirmationConfirmationBody;
    Engine::Ref<Engine::Button> yesButton;
    Engine::Ref<Engine::Button> cancelButton;
    Engine::Ref<Engine::Button> closeButton;

    // Takes no options.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::DeleteMyDataConfirmation; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    // Lists the same three labels that FillTexts writes; a rich label added to the class has to be
    // added here by hand. The pointers are passed on as Get gives them, without a null test.
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {deleteMyDataConfirmationTitle.Get(), deleteMyDataConfirmationBody.Get(),
                deleteMyDataConfirmationConfirmationBody.Get()};
    }

private:
    void OnYes();
    void OnCancel();
    void OnClose();
};

}  // namespace Corvane::Framework::Services::Compliance::UI
