#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "engine/UI/InputField.h"
#include "engine/UI/Label.h"
#include "engine/UI/RichLabel.h"
#include "framework/consent/UI/ComplianceDialogController.h"
#include "framework/consent/UI/IComplianceControllerAware.h"

namespace Corvane::Framework::Services::Compliance::Localization {
class Translator;
}

namespace Corvane::Framework::Services::Compliance::UI {

// What the twelve compliance dialogs share: the controller they report to, hiding, filling their
// labels from the current phrase table, and small helpers for their buttons and labels. Each
// dialog's scene object is the dialog; its labels, buttons and fields are set on the template.
class ComplianceDialog : public Engine::Behaviour, public IComplianceControllerAware {
public:
    void SetComplianceDialogController(ComplianceDialogController* controller) override {
        _dialogController = controller;
    }
    ComplianceDialogController* GetComplianceDialogController() const override {
        return _dialogController.Get();
    }
    [[nodiscard]] bool RequestHide() override;

    // Fills the labels from the current phrase table; when the language needs the custom font, the
    // rich labels take it first (plain labels keep theirs).
    void Retranslate();

protected:
    ComplianceDialog() = default;

    // The texts of the dialog in the translator's language.
    virtual void FillTexts(Localization::Translator& translator) = 0;
    // The rich labels that take the custom font.
    virtual std::vector<Engine::RichLabel*> RichLabels() const = 0;

    void Show() { gameObject()->SetActive(true); }
    // The controller, or nullptr and an error line when none was handed over yet.
    ComplianceDialogController* Controller() const;

    // Runs the handler of the dialog on each click of the button (for as long as the dialog lives).
    template <class D>
    void Listen(const Engine::Ref<Engine::Button>& button, void (D::*handler)()) {
        if (Engine::Button* b = button.Get()) {
            b->onClick().AddListener([self = Engine::Ref<D>(static_cast<D*>(this)), handler] {
                if (D* dialog = self.Get()) {
                    (dialog->*handler)();
                }
            });
        }
    }

    static void SetText(const Engine::Ref<Engine::RichLabel>& label, std::string text);
    static void SetText(const Engine::Ref<Engine::Label>& label, std::string text);
    // A button's caption: the plain label among its children.
    static void SetCaption(const Engine::Ref<Engine::Button>& button, std::string text);
    static void SetActive(const Engine::Ref<Engine::GameObject>& object, bool active);
    static void SetActive(const Engine::Ref<Engine::Button>& button, bool active);
    static void SetActive(const Engine::Ref<Engine::Label>& label, bool active);
    static bool IsActive(const Engine::Ref<Engine::Label>& label);
    // Every occurrence of from replaced by to.
    static std::string ReplaceAll(std::string text, std::string_view from, std::string_view to);
    // Shows the image resource in the image, when both exist.
    static void LoadLogo(const Engine::Ref<Engine::Image>& image);
    // Makes the body grow downward from its top edge: a size fitter keeps it at its preferred
    // height, and its anchors and pivot go to the top (y 1, x kept). Nothing when it has a fitter.
    static void GrowDownward(const Engine::Ref<Engine::RichLabel>& body);

    static constexpr std::string_view LogoPath = "GDPRAssets/logo";

    Engine::Ref<ComplianceDialogController> _dialogController;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
