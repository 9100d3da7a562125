/*
 * Declares a message dialog with one button, and so one handler and no answer to carry.
 */
#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Says goodbye once the data deletion is queued.
class DeletedDataDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> deletedDataTitle;
    Engine::Ref<Engine::RichLabel> deletedDataBody;
    Engine::Ref<Engine::Button> okButton;

    // Takes no options.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::DeletedData; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    // Both texts are rich labels, so both are listed; okButton gets its caption through SetCaption
    // and does not belong here.
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {deletedDataTitle.Get(), deletedDataBody.Get()};
    }

private:
    // Passes no value on: the press itself is the whole report.
    void OnOk();
};

}  // namespace Corvane::Framework::Services::Compliance::UI
