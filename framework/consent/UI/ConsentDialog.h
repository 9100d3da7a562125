#pragma once

#include <optional>

#include "framework/consent/UI/ComplianceDialog.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance::UI {

class SwitchButton;

// The GDPR consent dialog. At start-up (ShowWithAllowDeny) it asks with Agree and Decline; from the
// privacy settings it shows the consent as a switch and reports it with OK.
class ConsentDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> consentTitle;
    Engine::Ref<Engine::RichLabel> consentBody;
    Engine::Ref<Engine::GameObject> footerAllowDeny;
    Engine::Ref<Engine::Button> acceptButton;
    Engine::Ref<Engine::Button> denyButton;
    Engine::Ref<Engine::GameObject> footerOk;
    Engine::Ref<Engine::Button> okButton;
    // Carries the SwitchButton.
    Engine::Ref<Engine::Button> consentChangeStatusButton;
    Engine::Ref<Engine::Label> consentStatusTitle;

    // Reads ShowWithAllowDeny and GdprConsentStatus.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::GDPRConsent; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {consentTitle.Get(), consentBody.Get()};
    }

private:
    SwitchButton* Switch() const;
    void SetStatusCaption(ConsentStatus status);
    void OnConsentStatusChange(bool on);
    void OnAccept();
    void OnDeny();
    void OnOk();

    ConsentStatus _consentStatus = ConsentStatus::NoResponse;
    // The switch's choice not reported yet.
    std::optional<ConsentStatus> _wipConsentStatus;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
