/*
 * Binds the two main menu buttons when the menu starts; each click then shows the button's menu,
 * or hides it if the UI manager reports it active.
 */
#include "tools/editor/LevelEditorMainMenu.h"

#include "tools/editor/LevelEditorMenu.h"
#include "tools/editor/PieceEditorMenu.h"
#include "tools/editor/UIManager.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

template <class T>
void Toggle(UIManager* manager) {
    if (manager == nullptr) {
        return;
    }
    // The state is asked of the manager at each click; a flag kept here would go stale when other
    // code shows or hides the menu.
    if (manager->IsMenuActive<T>()) {
        manager->Hide<T>();
    } else {
        manager->Show<T>();
    }
}

}  // namespace

void LevelEditorMainMenu::Start() {
    if (Engine::Button* button = levelEditorButton.Get()) {
        button->onClick().AddListener([this] { OnLevelEditorButtonClicked(); });
    }
    if (Engine::Button* button = pieceEditorButton.Get()) {
        button->onClick().AddListener([this] { OnPieceEditorButtonClicked(); });
    }
}

void LevelEditorMainMenu::OnLevelEditorButtonClicked() {
    Toggle<LevelEditorMenu>(manager());
}

void LevelEditorMainMenu::OnPieceEditorButtonClicked() {
    Toggle<PieceEditorMenu>(manager());
}

}  // namespace Corvane::Tessara::LevelEditor
