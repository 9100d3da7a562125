#pragma once

#include "framework/consent/UI/ComplianceDialog.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Confirms the CCPA change: confirm reports the opposite of the shown status (Accept after Deny,
// Deny otherwise); back returns to the CCPA dialog.
class CCPAConsentConfirmationDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> ccpaConsentTitle;
    Engine::Ref<Engine::RichLabel> ccpaConsentBody;
    Engine::Ref<Engine::Button> confirmButton;
    // The back button.
    Engine::Ref<Engine::Button> cancelButton;

    // Reads CcpaConsentStatus.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::CCPAConsentConfirmation; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {ccpaConsentTitle.Get(), ccpaConsentBody.Get()};
    }

private:
    void OnConfirm();
    void OnBack();

    ConsentStatus _ccpaConsentStatus = ConsentStatus::NoResponse;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
