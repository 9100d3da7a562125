#pragma once

#include "framework/consent/UI/ComplianceDialog.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The CCPA choice: what turning relevant ads off (or, when they are off, on) means. OK goes on to
// the confirmation; close reports the choice unchanged.
class CCPAConsentDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> ccpaConsentTitle;
    Engine::Ref<Engine::RichLabel> ccpaConsentBody;
    Engine::Ref<Engine::Button> okButton;
    Engine::Ref<Engine::Button> closeButton;

    // Reads CcpaConsentStatus.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::CCPAConsent; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {ccpaConsentTitle.Get(), ccpaConsentBody.Get()};
    }

private:
    void OnOk();
    void OnClose();

    ConsentStatus _ccpaConsentStatus = ConsentStatus::NoResponse;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
