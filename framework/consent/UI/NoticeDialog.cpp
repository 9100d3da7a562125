#include "framework/consent/UI/NoticeDialog.h"

#include "engine/Application.h"
#include "framework/consent/Localization/Phrase.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/interfaces/Services/Compliance/ComplianceServiceConsts.h"

namespace Corvane::Framework::Services::Compliance::UI {

using Localization::Phrase;

void NoticeDialog::Awake() {
    LoadLogo(logo);
    Retranslate();
    Listen(acceptButton, &NoticeDialog::OnAccept);
}

bool NoticeDialog::RequestShow(const DialogOptionsMap* options) {
    _isExistingCorvaneUserAfterPlinthar =
        DialogOptionsMap::GetBool(options, DialogOptions::ExistingPlayerFirstTimeAfterPlinthar);
    _isLegalAmendedSinceClientAccepts =
        DialogOptionsMap::GetBool(options, DialogOptions::IsLegalAmendedSinceClientAccepts);
    Retranslate();
    Show();
    return true;
}

void NoticeDialog::FillTexts(Localization::Translator& translator) {
    constexpr auto company = ComplianceServiceConsts::CompanyName;
    SetText(noticeTitle, translator.GetPhrase(Phrase::Notice_Title));
    if (_isExistingCorvaneUserAfterPlinthar) {
        SetText(noticeBody, translator.GetPhrase(Phrase::Notice_BodyForExistingPlayers,
                                                 Engine::Application::productName(), company));
    } else if (_isLegalAmendedSinceClientAccepts) {
        SetText(noticeBody, translator.GetPhrase(Phrase::Notice_BodyForLegalUpdate) + " " +
                                translator.GetPhrase(Phrase::Notice_BodyForNewPlayers, company));
    } else {
        SetText(noticeBody, translator.GetPhrase(Phrase::Notice_BodyForNewPlayers, company));
    }
    SetCaption(acceptButton, translator.GetPhrase(Phrase::Notice_Accept));
}

void NoticeDialog::OnAccept() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithTermsOfServiceResult(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
