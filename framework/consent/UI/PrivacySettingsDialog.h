#pragma once

#include "engine/Math/Vector2.h"
#include "framework/consent/UI/ComplianceDialog.h"
#include "framework/interfaces/Services/Compliance/ConsentStatus.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The privacy settings: the legal pages, the CCPA choice, the GDPR consent, and the personal-data
// requests. The CCPA and change-consent buttons show unless skipped; the panel is 760 tall with
// both, 660 with one and 560 with neither.
class PrivacySettingsDialog final : public ComplianceDialog {
public:
    static constexpr Engine::Vector2 CcpaButtonPosition{-69.5f, 328.0f};
    static constexpr Engine::Vector2 ChangeConsentButtonPosition{-69.5f, 220.0f};
    static constexpr float HeightWithBoth = 760.0f;
    static constexpr float HeightWithOne = 660.0f;
    static constexpr float HeightWithNeither = 560.0f;

    Engine::Ref<Engine::Button> termsOfServiceButton;
    Engine::Ref<Engine::Button> privacySettingsButton;
    Engine::Ref<Engine::Button> changeCCPAConsentButton;
    Engine::Ref<Engine::Button> changeGDPRConsentStatusButton;
    Engine::Ref<Engine::Button> deleteMyDataButton;
    Engine::Ref<Engine::Button> showMyDataButton;
    Engine::Ref<Engine::Button> closeButton;
    Engine::Ref<Engine::Image> logo;

    // Reads SkipCcpaConsent, SkipGdprConsent, CcpaConsentStatus and GdprConsentStatus; without
    // options both buttons show and both statuses are NoResponse.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::PrivacySettings; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override { return {}; }

private:
    void Place(bool skipCcpa, bool skipGdpr);
    void OnTermsOfService();
    void OnPrivacyPolicy();
    void OnChangeCcpa();
    void OnChangeGdpr();
    void OnDeleteMyData();
    void OnShowMyData();
    void OnClose();

    ConsentStatus _ccpaConsentStatus = ConsentStatus::NoResponse;
    ConsentStatus _gdprConsentStatus = ConsentStatus::NoResponse;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
