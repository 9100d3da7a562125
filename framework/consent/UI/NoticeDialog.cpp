/*
 * Shows a notice whose body wording and panel height depend on the options of the request.
 * RequestShow stores two flags, has the texts filled again and then shows the dialog. FillTexts
 * picks the body by those flags and ends by fitting the body and the panel to the new text.
 * Accepting passes a positive result to the controller.
 */
#include "framework/consent/UI/NoticeDialog.h"

#include <cmath>

#include "engine/Application.h"
#include "engine/UI/RectTransform.h"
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
    // Both flags are stored before Retranslate because the body wording is chosen by them, and
    // each request overwrites them, so nothing carries over from an earlier show.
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
    // The existing-player wording wins when both flags are set; the legal-update wording is an
    // extra phrase put before the new-player text.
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
    // Comes last because the height is measured from the body text just set.
    FitToText();
}

void NoticeDialog::FitToText() {
    Engine::RichLabel* body = noticeBody.Get();
    Engine::Button* accept = acceptButton.Get();
    auto* panel = gameObject()->GetComponent<Engine::RectTransform>();
    if (!body || !accept || !panel) {
        return;
    }
    auto* bodyRect = body->gameObject()->GetComponent<Engine::RectTransform>();
    auto* acceptRect = accept->gameObject()->GetComponent<Engine::RectTransform>();
    if (!bodyRect || !acceptRect) {
        return;
    }
    // The body hangs from the panel's top; Accept stands on its bottom, centred where it is.
    const float bodyTop = -bodyRect->anchoredPosition().y;
    const float acceptTop = acceptRect->anchoredPosition().y + acceptRect->sizeDelta().y * 0.5f;
    const float textHeight = body->preferredHeight();
    // A height that is not finite would spoil both rectangles, so they keep their old sizes.
    if (!std::isfinite(textHeight)) {
        return;
    }
    bodyRect->sizeDelta({bodyRect->sizeDelta().x, textHeight});
    // With the body 120 below the panel's top, a text 300 tall, and Accept 80 tall with its centre
    // at 70, acceptTop is 110 and the panel becomes 120 + 300 + 60 + 110 = 590.
    panel->sizeDelta({panel->sizeDelta().x, bodyTop + textHeight + kBodyToButton + acceptTop});
}

void NoticeDialog::OnAccept() {
    if (ComplianceDialogController* controller = Controller()) {
        controller->HideDialogWithTermsOfServiceResult(true);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
