/*
 * Shows a menu of privacy actions and hands each click to the dialog controller. RequestShow lays
 * out the two consent buttons and keeps the two consent statuses in fields, then refreshes the
 * captions and shows the dialog. Those statuses are used again later: the CCPA one picks a
 * caption, and each is passed on when its consent dialog is opened. The click handlers look the
 * controller up at the click and do nothing without one.
 */
#include "framework/consent/UI/PrivacySettingsDialog.h"

#include "engine/UI/RectTransform.h"
#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

namespace {

// Moves a button by its anchored position; an unset reference is skipped, so a template may lack
// the button.
void PlaceButton(const Engine::Ref<Engine::Button>& button, Engine::Vector2 position) {
    if (Engine::Button* b = button.Get()) {
        Engine::RectTransform::Require(*b->gameObject())->anchoredPosition(position);
    }
}

}  // namespace

void PrivacySettingsDialog::Awake() {
    LoadLogo(logo);
    Retranslate();
    Listen(termsOfServiceButton, &PrivacySettingsDialog::OnTermsOfService);
    // The button named for the privacy settings opens the privacy policy page, although its
    // caption is the privacy settings phrase.
    Listen(privacySettingsButton, &PrivacySettingsDialog::OnPrivacyPolicy);
    Listen(changeCCPAConsentButton, &PrivacySettingsDialog::OnChangeCcpa);
    Listen(changeGDPRConsentStatusButton, &PrivacySettingsDialog::OnChangeGdpr);
    Listen(deleteMyDataButton, &PrivacySettingsDialog::OnDeleteMyData);
    Listen(showMyDataButton, &PrivacySettingsDialog::OnShowMyData);
    Listen(closeButton, &PrivacySettingsDialog::OnClose);
}

bool PrivacySettingsDialog::RequestShow(const DialogOptionsMap* options) {
    // Both branches set the layout and both statuses, so a request without options does not
    // inherit values from the show before it.
    if (!options) {
        Place(false, false);
        _ccpaConsentStatus = ConsentStatus::NoResponse;
        _gdprConsentStatus = ConsentStatus::NoResponse;
    } else {
        Place(options->GetBool(DialogOptions::SkipCcpaConsent),
              options->GetBool(DialogOptions::SkipGdprConsent));
        _ccpaConsentStatus = options->GetConsentStatus(DialogOptions::CcpaConsentStatus);
        _gdprConsentStatus = options->GetConsentStatus(DialogOptions::GdprConsentStatus);
    }
    // Runs after the statuses are stored, since the CCPA caption depends on one of them.
    Retranslate();
    Show();
    return true;
}

void PrivacySettingsDialog::Place(bool skipCcpa, bool skipGdpr) {
    SetActive(changeCCPAConsentButton, !skipCcpa);
    SetActive(changeGDPRConsentStatusButton, !skipGdpr);
    // Both buttons in their places first, so that a layout for one skipped button never outlives
    // its show.
    PlaceButton(changeCCPAConsentButton, CcpaButtonPosition);
    PlaceButton(changeGDPRConsentStatusButton, ChangeConsentButtonPosition);
    float height = HeightWithBoth;
    // The button at the upper place (y 328) is CCPA and the one at the lower place (y 220) is
    // GDPR. With only CCPA skipped, GDPR is already at 220 and the height becomes 660. With only
    // GDPR skipped, CCPA moves down from 328 to 220 to fill the gap, also at 660. With both
    // skipped nothing moves and the height is 560.
    if (skipCcpa && skipGdpr) {
        height = HeightWithNeither;
    } else if (skipCcpa || skipGdpr) {
        height = HeightWithOne;
        if (skipGdpr) {
            PlaceButton(changeCCPAConsentButton, ChangeConsentButtonPosition);
        }
    }
    // The panel is the dialog's own rectangle: only its height changes.
    Engine::RectTransform::Require(*gameObject())
        ->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
}

void PrivacySettingsDialog::FillTexts(Localization::Translator& translator) {
    SetCaption(termsOfServiceButton, translator.GetPhrase(Phrase::PrivacySettings_TermsOfService));
    SetCaption(privacySettingsButton, translator.GetPhrase(Phrase::PrivacySettings_PrivacySettings));
    // Only a status of Deny offers to enable limited data sharing; any other status, NoResponse
    // included, offers the opt-out wording.
    SetCaption(changeCCPAConsentButton,
               translator.GetPhrase(_ccpaConsentStatus == ConsentStatus::Deny
                                        ? Phrase::PrivacySettings_EnableLimitedDataSharing
                                        : Phrase::PrivacySettings_DontSellMyPersonalInformation));
    SetCaption(changeGDPRConsentStatusButton,
               translator.GetPhrase(Phrase::PrivacySettings_ChangeConsentStatus));
    SetCaption(deleteMyDataButton, translator.GetPhrase(Phrase::PrivacySettings_DeleteMyData));
    SetCaption(showMyDataButton, translator.GetPhrase(Phrase::PrivacySettings_ShowMyData));
}

void PrivacySettingsDialog::OnTermsOfService() {
    if (ComplianceDialogController* controller = Controller()) {
        // The page request goes out before the dialog is hidden, and names this dialog as the one
        // the request came from.
        controller->HandleTermsOfServiceOpenRequest(DialogType::PrivacySettings);
        controller->HideDialog(false);
    }
}

void PrivacySettingsDialog::OnPrivacyPolicy() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HandlePrivacyPolicyOpenRequest(DialogType::PrivacySettings);
        controller->HideDialog(false);
    }
}

void PrivacySettingsDialog::OnChangeCcpa() {
    if (ComplianceDialogController* controller = Controller()) {
        // Passes on the status this dialog was shown with, so the consent dialog starts from the
        // same value. Unlike the legal-page handlers, this one does not call HideDialog itself.
        controller->ShowDialog(DialogType::CCPAConsent,
                               DialogOptionsMap{{DialogOptions::CcpaConsentStatus, _ccpaConsentStatus}});
    }
}

void PrivacySettingsDialog::OnChangeGdpr() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->ShowDialog(DialogType::GDPRConsent,
                               DialogOptionsMap{{DialogOptions::GdprConsentStatus, _gdprConsentStatus}});
    }
}

void PrivacySettingsDialog::OnDeleteMyData() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->ShowDialog(DialogType::DeleteMyData);
    }
}

void PrivacySettingsDialog::OnShowMyData() {
    if (ComplianceDialogController* controller = Controller()) {
        // Leaves through a hide call that carries the request, where the other data button opens
        // its dialog with ShowDialog.
        controller->HideDialogWithShowMyDataRequest();
    }
}

void PrivacySettingsDialog::OnClose() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialog(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
