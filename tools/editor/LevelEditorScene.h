#pragma once

namespace Engine {
class Camera;
class GameObject;
}  // namespace Engine

namespace Corvane::Tessara::LevelEditor {

class LevelEditor;
class LevelEditorMainMenu;
class LevelEditorMenu;
class PieceEditorMenu;
class UIManager;

// The level editor's scene, laid out for a landscape window of kWidth x kHeight: the main camera
// (orthographic, looking at the grids), the UI's event system, a screen canvas whose UI manager
// holds the main menu (an overlay bar along the bottom with the level and piece editor buttons),
// the level editor menu and the piece editor menu (panels in the right column with their fields
// and buttons, and their list panels), and the object "LevelEditor" with the shell. The grid
// editors' templates, the list rows and the preview cell are registered first. Menus start
// hidden; the shell shows the main menu when it starts, on the next frame.
class LevelEditorScene {
public:
    static constexpr int kWidth = 1280;
    static constexpr int kHeight = 800;

    struct Objects {
        Engine::Camera* camera = nullptr;
        UIManager* uiManager = nullptr;
        LevelEditorMainMenu* mainMenu = nullptr;
        LevelEditorMenu* levelMenu = nullptr;
        PieceEditorMenu* pieceMenu = nullptr;
        LevelEditor* editor = nullptr;
    };

    // The grid editors' templates, the row templates "LevelEditor/PieceListItem",
    // "LevelEditor/PieceWeightListItem", "LevelEditor/PieceWeightNewPieceListItem",
    // "LevelEditor/ColorWeightListItem" and the preview cell "LevelEditor/PreviewCell".
    static void RegisterTemplates();
    // Builds the scene on the current player.
    static Objects Build();
    // The designer's first screen, for a scene just built: on the frame the shell starts, right
    // after it has shown the main menu, the level editor menu is shown and creates the empty level
    // grid of its fields' size, so that the first frame drawn already shows the grid and its
    // panel under the main menu's bar.
    static void OpenOnLevelEditor(const Objects& objects);
};

}  // namespace Corvane::Tessara::LevelEditor
