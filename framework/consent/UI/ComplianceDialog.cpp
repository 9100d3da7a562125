/*
 * Gives the compliance dialogs their common behaviour: switching themselves off, filling their
 * texts in the translator's language and reaching the controller they report to. Retranslate sets
 * the font where one is needed and then hands over to the derived dialog's FillTexts. The static
 * helpers do nothing when the reference they are given is unset, so a dialog can call them without
 * checking its template first.
 */
#include "framework/consent/UI/ComplianceDialog.h"

#include "engine/Debug.h"
#include "engine/Resources.h"
#include "engine/UI/RectTransform.h"
#include "framework/consent/Localization/Translator.h"
#include "framework/consent/UI/LabelHeightFitter.h"

namespace Corvane::Framework::Services::Compliance::UI {

// Accepts every hide. The controller's HideDialog raises OnHide and moves on to the queue only
// after a true here; an override returning false keeps the dialog current.
bool ComplianceDialog::RequestHide() {
    gameObject()->SetActive(false);
    return true;
}

void ComplianceDialog::Retranslate() {
    Localization::Translator& translator = Localization::Translator::Instance();
    if (translator.NeedsCustomFont()) {
        const auto font = translator.GetCustomFontAsset();
        for (Engine::RichLabel* label : RichLabels()) {
            if (label) {
                label->font(font);
            }
        }
    }
    FillTexts(translator);
}

ComplianceDialogController* ComplianceDialog::Controller() const {
    ComplianceDialogController* controller = _dialogController.Get();
    if (!controller) {
        Engine::Debug::LogError(name() + " has no ComplianceDialogController to report to.");
    }
    return controller;
}

void ComplianceDialog::SetText(const Engine::Ref<Engine::RichLabel>& label, std::string text) {
    if (Engine::RichLabel* l = label.Get()) {
        l->text(std::move(text));
    }
}

void ComplianceDialog::SetText(const Engine::Ref<Engine::Label>& label, std::string text) {
    if (Engine::Label* l = label.Get()) {
        l->text(std::move(text));
    }
}

void ComplianceDialog::SetCaption(const Engine::Ref<Engine::Button>& button, std::string text) {
    if (Engine::Button* b = button.Get()) {
        if (auto* caption = b->gameObject()->GetComponentInChildren<Engine::Label>(true)) {
            caption->text(std::move(text));
        }
    }
}

void ComplianceDialog::SetActive(const Engine::Ref<Engine::GameObject>& object, bool active) {
    if (Engine::GameObject* o = object.Get()) {
        o->SetActive(active);
    }
}

void ComplianceDialog::SetActive(const Engine::Ref<Engine::Button>& button, bool active) {
    if (Engine::Button* b = button.Get()) {
        b->gameObject()->SetActive(active);
    }
}

void ComplianceDialog::SetActive(const Engine::Ref<Engine::Label>& label, bool active) {
    if (Engine::Label* l = label.Get()) {
        l->gameObject()->SetActive(active);
    }
}

// An unset label counts as inactive.
bool ComplianceDialog::IsActive(const Engine::Ref<Engine::Label>& label) {
    const Engine::Label* l = label.Get();
    return l && l->gameObject()->activeSelf();
}

std::string ComplianceDialog::ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty from is found at every position, so the loop below would never end.
    if (from.empty()) {
        return text;
    }
    // The search resumes behind the inserted text, so a to that contains from is not replaced
    // again. With "{0}" to "{0}!", "a{0}b{0}" is changed at 1, searched on from 5, changed at 6
    // and ends as "a{0}!b{0}!".
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size())) {
        text.replace(at, from.size(), to);
    }
    return text;
}

void ComplianceDialog::LoadLogo(const Engine::Ref<Engine::Image>& image) {
    Engine::Image* target = image.Get();
    if (!target) {
        return;
    }
    if (auto sprite = Engine::Resources::LoadSprite(LogoPath)) {
        target->sprite(std::move(sprite));
    }
}

void ComplianceDialog::GrowDownward(const Engine::Ref<Engine::RichLabel>& body) {
    Engine::RichLabel* label = body.Get();
    // The fitter doubles as the mark that the body was already set up, so repeated calls add no
    // second one.
    if (!label || label->gameObject()->GetComponent<LabelHeightFitter>()) {
        return;
    }
    Engine::RectTransform* rect = label->rectTransform();
    // With anchors and pivot at the top, a change of height moves only the bottom edge.
    rect->anchorMin({rect->anchorMin().x, 1.0f});
    rect->anchorMax({rect->anchorMax().x, 1.0f});
    rect->pivot({rect->pivot().x, 1.0f});
    label->gameObject()->AddComponent<LabelHeightFitter>();
}

}  // namespace Corvane::Framework::Services::Compliance::UI
