#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Tells the player that a request failed: a connection error, or any other failure.
class ErrorDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> errorTitle;
    Engine::Ref<Engine::RichLabel> errorBody;
    Engine::Ref<Engine::Button> okButton;

    // Reads ConnectionError.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::Error; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {errorTitle.Get(), errorBody.Get()};
    }

private:
    void OnOk();

    bool _connectionError = false;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
