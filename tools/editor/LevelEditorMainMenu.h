#pragma once

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "tools/editor/Menu.h"

namespace Corvane::Tessara::LevelEditor {

// The editor's main menu: one button opens and closes the level editor menu, the other the piece
// editor menu.
class LevelEditorMainMenu final : public Menu {
public:
    // Set in the scene.
    Engine::Ref<Engine::Button> levelEditorButton;
    Engine::Ref<Engine::Button> pieceEditorButton;

    // Hides the level editor menu when it is shown, else shows it; the piece button likewise.
    void OnLevelEditorButtonClicked();
    void OnPieceEditorButtonClicked();

protected:
    // Binds the two buttons.
    void Start() override;
};

}  // namespace Corvane::Tessara::LevelEditor
