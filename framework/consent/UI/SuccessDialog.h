#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Tells the player that the e-mail address is verified and the data is on its way.
class SuccessDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> successTitle;
    Engine::Ref<Engine::RichLabel> successBody;
    Engine::Ref<Engine::Button> okButton;

    // Takes no options.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::Success; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {successTitle.Get(), successBody.Get()};
    }

private:
    void OnOk();
};

}  // namespace Corvane::Framework::Services::Compliance::UI
