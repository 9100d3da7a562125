/*
 * Connects the menu's buttons and list rows to the shell's piece grid and the piece document. A
 * piece goes from the document through its list row into the grid in OnPieceLoadButtonClicked, and
 * from the grid back into the document in OnSaveButtonClicked. The id field links the two: loading
 * fills it and saving reads it. The grid is looked up through LevelEditor::Instance() at each use,
 * so the code has to cope with a missing shell or grid.
 */
#include "tools/editor/PieceEditorMenu.h"

#include <exception>
#include <optional>
#include <vector>

#include "engine/Debug.h"
#include "tools/editor/DocumentStore.h"
#include "tools/editor/GridSizeFields.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditor.h"
#include "tools/editor/LevelEditorConstants.h"
#include "tools/editor/PieceListItem.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

std::string TextOf(const Engine::Ref<Engine::InputField>& field) {
    const Engine::InputField* f = field.Get();
    return f ? f->text() : std::string();
}

Grid::GridEditor* PieceGrid() {
    LevelEditor* shell = LevelEditor::Instance();
    return shell ? shell->pieceEditor() : nullptr;
}

void SetPieceGridActive(bool active) {
    if (Grid::GridEditor* grid = PieceGrid()) {
        grid->SetViewActive(active);
    }
}

template <class F>
void Bind(const Engine::Ref<Engine::Button>& button, F handler) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().AddListener(std::move(handler));
    }
}

PieceListItem* ItemOf(Engine::GameObject& row) {
    return row.GetComponent<PieceListItem>();
}

}  // namespace

void PieceEditorMenu::Start() {
    Bind(createButton, [this] { OnCreateButtonClicked(); });
    Bind(piecesButton, [this] { OnPiecesButtonClicked(); });
    Bind(saveButton, [this] { (void)OnSaveButtonClicked(); });  // the text is in the piece file
    UpdatePieceList();
}

void PieceEditorMenu::OnEnable() {
    SetPieceGridActive(true);
}

void PieceEditorMenu::OnDisable() {
    SetPieceGridActive(false);
}

void PieceEditorMenu::UpdatePieceList() {
    ListController* list = pieceList.Get();
    if (list == nullptr) {
        return;
    }
    LevelDocuments::Json document;
    // Parsing comes before the list is touched, so a document that cannot be read leaves the rows
    // already shown in place.
    try {
        document = LevelDocuments::ParseObjectResource(LevelEditorConstants::PIECE_CONFIG_RESOURCE_PATH);
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The piece list cannot be made: ") + e.what());
        return;
    }
    // CreateList needs the count up front and gives back only an index, so the ids are collected
    // first. The row callback may capture them by reference because CreateList runs it before
    // returning.
    std::vector<std::string> ids;
    for (const auto& [id, piece] : document.items()) {
        ids.push_back(id);
    }
    list->CreateList(
        static_cast<int>(ids.size()),
        [this, &ids](int index, Engine::GameObject& row) {
            if (PieceListItem* item = ItemOf(row)) {
                item->Show(
                    ids[static_cast<std::size_t>(index)],
                    [this](const std::string& id, const PieceConfigComponent& cfg) {
                        OnPieceLoadButtonClicked(id, cfg);
                    },
                    [this](const std::string& id) { DeletePiece(id); });
            }
        },
        [](Engine::GameObject& row) {
            // Show adds click handlers, so a row going back to the free list must lose them;
            // otherwise its next piece would also trigger the old one's load and delete.
            if (PieceListItem* item = ItemOf(row)) {
                item->Hide();
            }
        });
}

void PieceEditorMenu::OnCreateButtonClicked() {
    const std::optional<IntVector2> size = GridSizeFields::Read(TextOf(xField), TextOf(yField));
    Grid::GridEditor* grid = PieceGrid();
    // A rejected size leaves the current grid and its contents as they are.
    if (!size || grid == nullptr) {
        return;
    }
    grid->Create(*size);
    grid->SetViewActive(true);
}

void PieceEditorMenu::OnPiecesButtonClicked() {
    Engine::GameObject* panel = pieceListContainer.Get();
    if (panel == nullptr) {
        return;
    }
    // The panel's own active flag is the state of the toggle, so there is no second flag to keep
    // in step.
    if (panel->activeSelf()) {
        SetPieceGridActive(true);
        panel->SetActive(false);
    } else {
        panel->SetActive(true);
        SetPieceGridActive(false);
        UpdatePieceList();
    }
}

void PieceEditorMenu::OnPieceLoadButtonClicked(const std::string& id, const PieceConfigComponent& cfg) {
    LevelEditor* shell = LevelEditor::Instance();
    Grid::GridEditor* grid = PieceGrid();
    if (shell == nullptr || grid == nullptr) {
        return;
    }
    // The row's layout is replaced when the list is made again: work on a copy.
    const PieceConfigComponent layout = cfg;
    const std::string pieceId = id;
    shell->LoadPieceData(*grid, layout);
    grid->SetViewActive(true);
    if (Engine::GameObject* panel = pieceListContainer.Get()) {
        panel->SetActive(false);
    }
    // Saving takes its id from this field, so a loaded piece that is then saved replaces its own
    // entry unless the text is changed.
    if (Engine::InputField* field = pieceIdField.Get()) {
        field->text(pieceId);
    }
}

void PieceEditorMenu::DeletePiece(const std::string& /*id*/) {
    UpdatePieceList();
}

std::string PieceEditorMenu::OnSaveButtonClicked() {
    LevelEditor* shell = LevelEditor::Instance();
    Grid::GridEditor* grid = PieceGrid();
    if (shell == nullptr || grid == nullptr) {
        return std::string();
    }
    std::string text;
    try {
        // Reading, merging and rendering all finish before SavePieces is called, so when one of
        // them throws, the error is logged and the piece file is not written.
        LevelDocuments::Json document =
            LevelDocuments::ParseObjectResource(LevelEditorConstants::PIECE_CONFIG_RESOURCE_PATH);
        text = LevelDocuments::Render(
            LevelDocuments::WithPiece(std::move(document), TextOf(pieceIdField), shell->GetPieceData(*grid)));
    } catch (const std::exception& e) {
        Engine::Debug::LogError(std::string("The piece cannot be saved: ") + e.what());
        return std::string();
    }
    (void)DocumentStore::SavePieces(text);  // a failure is logged there
    // The text comes back even when SavePieces failed, so a non-empty result does not prove that
    // the file was written.
    return text;
}

}  // namespace Corvane::Tessara::LevelEditor
