/*
 * Shows one text over a background that doubles as the close button. Initialisation hooks the
 * background's click and registers for theme events, and each appearance then sets the colour and
 * the text again. A text changed while the dialog is showing therefore waits for the next
 * appearance.
 */
#include "game/menus/GenericDialog.h"

#include "engine/UI/Button.h"
#include "engine/UI/Image.h"
#include "game/menus/MenuSystem/MenuManager.h"
#include "game/menus/PopupFeedback.h"
#include "game/model/Contexts.h"
#include "game/model/Ui/UiContext.h"
#include "game/rules/Services/ThemeData.h"

using Corvane::MenuSystem::PopupFeedback;

void GenericDialog::InitBeforeEnable() {
    Menu::InitBeforeEnable();
    if (Engine::GameObject* object = background.Get()) {
        if (auto* button = object->GetComponent<Engine::Button>()) {
            // The listener tests this reference before use, so a click that arrives after the
            // dialog is gone does nothing.
            Engine::Ref<GenericDialog> self(this);
            button->onClick().AddListener([self] {
                if (self) {
                    self->OnBackground();
                }
            });
        }
    }
    PopupFeedback::ListenToTheme(this);
}

void GenericDialog::OnBeforeAppear() {
    Menu::OnBeforeAppear();
    TintBackground(nullptr);
    if (text) {
        UiEntity* dialog = Contexts::sharedInstance().ui().genericDialogEntity();
        // Without an entity or a text the label is emptied, so nothing lingers from the previous
        // appearance.
        text->text(dialog && dialog->hasInfoText() ? dialog->infoText().value : std::string());
    }
}

void GenericDialog::OnTheme(PlayerEntity& /*entity*/, const std::string& current,
                            const std::vector<std::string>& /*purchasedThemes*/) {
    TintBackground(&current);
}

void GenericDialog::TintBackground(const std::string* themeId) {
    Engine::GameObject* object = background.Get();
    Engine::Image* image = object ? object->GetComponent<Engine::Image>() : nullptr;
    // Null means that no event supplied an id. If no theme is found, the image keeps its colour.
    const auto theme = themeId ? PopupFeedback::Theme(*themeId) : PopupFeedback::CurrentTheme();
    if (theme && image) {
        image->color(theme->popupBackgroundColor);
    }
}

void GenericDialog::OnBackground() {
    if (Corvane::MenuSystem::MenuManager* manager = menuManager()) {
        manager->Close<GenericDialog>();
    }
}
