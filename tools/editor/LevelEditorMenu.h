#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "tools/editor/ListController.h"
#include "tools/editor/Menu.h"

namespace Corvane::Tessara::LevelEditor {

// The level editor's menu: creates an empty level grid of the size in its fields, saves the level
// grid as the level of its id field (the id the play test starts, too), and toggles its two
// panels, the level's pieces and the pieces to add. While it is shown, the level grid is shown.
// Loading a level and its weights is not offered: those buttons and lists do nothing yet.
class LevelEditorMenu final : public Menu {
public:
    // Set in the scene.
    Engine::Ref<Engine::InputField> xField;
    Engine::Ref<Engine::InputField> yField;
    Engine::Ref<Engine::InputField> levelIdField;
    Engine::Ref<Engine::Button> createButton;
    Engine::Ref<Engine::Button> saveButton;
    Engine::Ref<Engine::Button> levelPiecesButton;
    Engine::Ref<Engine::Button> addPieceButton;
    Engine::Ref<Engine::Button> loadLevelButton;
    Engine::Ref<Engine::Button> loadPieceWeightsButton;
    Engine::Ref<Engine::GameObject> pieceWeightsContainer;
    Engine::Ref<Engine::GameObject> piecesContainer;
    Engine::Ref<ListController> pieceWeightsList;
    Engine::Ref<ListController> colorWeightsList;
    Engine::Ref<ListController> piecesList;

    // The text of the id field.
    std::string GetLevelId() const;

    // The id field emptied, then a new empty level grid of the fields' width and height, shown. A
    // field that is not a whole number, or a size outside 0 to 64, creates nothing (warning).
    void OnCreateButtonClicked();
    // The level document of the level grid under the id field's text, saved as the level's file
    // ("Data/Levels/<id>.json" in the game's resources); an id that is not a plain name is refused
    // (warning). Over an existing file the level keeps the file's "PieceWeights". The document's
    // text.
    std::string OnSaveButtonClicked();
    // The level's pieces panel: closing it shows the level grid again and labels the button
    // "Level Pieces"; opening it hides the grid and labels the button "Close".
    void OnLevelPiecesButtonClicked();
    // The add-piece panel: opening it hides the level pieces and load weights buttons and labels
    // the button "Close"; closing it shows them again and labels it "Add new".
    void OnAddPieceButtonClicked();
    void OnLoadLevelButtonClicked() {}
    void OnLoadPieceWeightsButtonClicked() {}
    void UpdatePieceList() {}
    void UpdatePieceWeightsList() {}

protected:
    // Binds the six buttons.
    void Start() override;
    // Show and hide the level grid with the menu.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvane::Tessara::LevelEditor
