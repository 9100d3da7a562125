#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "game/model/Shared/SharedComponents.h"
#include "tools/editor/ListController.h"
#include "tools/editor/Menu.h"

namespace Corvane::Tessara::LevelEditor {

// The piece editor's menu: creates an empty piece grid of the size in its fields, lists the pieces
// of the piece document (each loads into the piece grid), and saves the piece grid under the id
// field's text into the piece document. While it is shown, the piece grid is shown.
class PieceEditorMenu final : public Menu {
public:
    // Set in the scene.
    Engine::Ref<Engine::InputField> xField;
    Engine::Ref<Engine::InputField> yField;
    Engine::Ref<Engine::InputField> pieceIdField;
    Engine::Ref<Engine::Button> createButton;
    Engine::Ref<Engine::Button> piecesButton;
    Engine::Ref<Engine::Button> saveButton;
    Engine::Ref<ListController> pieceList;
    Engine::Ref<Engine::GameObject> pieceListContainer;

    // One row per piece of the piece document, in document order.
    void UpdatePieceList();
    // A new empty piece grid of the fields' width and height, shown; the id field stays. A field
    // that is not a whole number, or a size outside 0 to 64, creates nothing (warning).
    void OnCreateButtonClicked();
    // The piece list's panel: closing it shows the piece grid; opening it hides the grid and
    // lists the pieces afresh.
    void OnPiecesButtonClicked();
    // A row's load button: the piece in the piece grid, shown, the list closed, its id in the id
    // field.
    void OnPieceLoadButtonClicked(const std::string& id, const PieceConfigComponent& cfg);
    // A row's delete button: the list is made afresh; the piece stays in the document.
    void DeletePiece(const std::string& id);
    // The piece document with the piece grid under the id field's text (an id that is there keeps
    // its place, a new one goes at the end), saved as the piece file ("Data/PieceConfig.json" in
    // the game's resources). The document's text.
    std::string OnSaveButtonClicked();

protected:
    // Binds the three buttons, then lists the pieces.
    void Start() override;
    // Show and hide the piece grid with the menu.
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Corvane::Tessara::LevelEditor
