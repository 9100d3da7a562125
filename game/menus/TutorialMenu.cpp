/*
 * Pages through a list of pictures, with tutorialStep as the shared position. Start wires the
 * buttons, OnBeforeAppear returns to the first page, and the click handlers move the position and
 * have ShowPage redraw. Closing goes through the menu manager.
 */
#include "game/menus/TutorialMenu.h"

#include "engine/GameObject.h"
#include "game/menus/MenuSystem/MenuManager.h"

namespace Corvane::MenuSystem {

void TutorialMenu::Start() {
    // The listeners hold a Ref and test it at each click, so a click that comes after the menu is
    // gone does nothing.
    Engine::Ref<TutorialMenu> self(this);
    nextListener_ = [self] {
        if (self) {
            self->OnNext();
        }
    };
    closeListener_ = [self] {
        if (self) {
            self->OnClose();
        }
    };
    if (next) {
        next->onClick().AddListener(nextListener_);
    }
    if (previous) {
        previous->onClick().AddListener([self] {
            if (self) {
                self->OnPrevious();
            }
        });
    }
    if (close) {
        close->onClick().AddListener(closeListener_);
    }
}

void TutorialMenu::OnBeforeAppear() {
    tutorialStep = 0;
    ShowPage(tutorialStep);
}

void TutorialMenu::ShowPage(int step) {
    const int count = static_cast<int>(tutorials.size());
    if (count == 0 || step < 0 || step >= count) {
        return;
    }
    if (previous) {
        previous->gameObject()->SetActive(step != 0);
    }
    // With three pages, step 2 gives 2 + 1 == 3 and hides the button.
    if (next) {
        next->gameObject()->SetActive(step + 1 != count);
    }
    if (tutorialImage) {
        tutorialImage->sprite(tutorials[static_cast<std::size_t>(step)]);
    }
}

void TutorialMenu::OnNext() {
    // Past the last page the step equals the page count; the reset in OnBeforeAppear makes it
    // valid again.
    ++tutorialStep;
    if (tutorialStep < static_cast<int>(tutorials.size())) {
        ShowPage(tutorialStep);
    } else {
        OnClose();
    }
}

void TutorialMenu::OnPrevious() {
    if (tutorialStep > 0) {
        --tutorialStep;
    }
    ShowPage(tutorialStep);
}

void TutorialMenu::OnClose() {
    if (MenuManager* manager = menuManager()) {
        manager->Close<TutorialMenu>();
    }
}

void TutorialMenu::OnDestroy() {
    if (next && nextListener_) {
        next->onClick().RemoveListener(nextListener_);
    }
    if (close && closeListener_) {
        close->onClick().RemoveListener(closeListener_);
    }
}

}  // namespace Corvane::MenuSystem
