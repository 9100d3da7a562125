#pragma once

#include "framework/consent/UI/ComplianceDialog.h"

namespace Corvane::Framework::Services::Compliance::UI {

// The terms-of-service notice. It is left only by accepting.
class NoticeDialog final : public ComplianceDialog {
public:
    Engine::Ref<Engine::RichLabel> noticeTitle;
    Engine::Ref<Engine::RichLabel> noticeBody;
    Engine::Ref<Engine::Button> acceptButton;
    Engine::Ref<Engine::Image> logo;

    // Reads ExistingPlayerFirstTimeAfterPlinthar and IsLegalAmendedSinceClientAccepts.
    [[nodiscard]] bool RequestShow(const DialogOptionsMap* options) override;
    DialogType GetDialogType() const override { return DialogType::Notice; }

protected:
    void Awake() override;
    void FillTexts(Localization::Translator& translator) override;
    std::vector<Engine::RichLabel*> RichLabels() const override {
        return {noticeTitle.Get(), noticeBody.Get()};
    }

private:
    void OnAccept();
    // The body as tall as its text and the panel as tall as its content: the body's top stays where
    // it is, Accept keeps its place above the panel's bottom edge, kBodyToButton between them.
    void FitToText();

    static constexpr float kBodyToButton = 60.0f;

    bool _isExistingCorvaneUserAfterPlinthar = false;
    bool _isLegalAmendedSinceClientAccepts = false;
};

}  // namespace Corvane::Framework::Services::Compliance::UI
