#include "tools/editor/LevelEditorMenu.h"

#include <exception>
#include <optional>
#include <utility>

#include "engine/UI/LabelBase.h"
#include "tools/editor/DocumentStore.h"
#include "tools/editor/GridSizeFields.h"
#include "tools/editor/LevelDocuments.h"
#include "tools/editor/LevelEditor.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

std::string TextOf(const Engine::Ref<Engine::InputField>& field) {
    const Engine::InputField* f = field.Get();
    return f ? f->text() : std::string();
}

// A button's label: the first label on its object or below it.
void SetLabel(const Engine::Ref<Engine::Button>& button, const char* text) {
    if (const Engine::Button* b = button.Get()) {
        if (auto* label = b->gameObject()->GetComponentInChildren<Engine::LabelBase>()) {
            label->text(text);
        }
    }
}

void SetActive(const Engine::Ref<Engine::Button>& button, bool active) {
    if (const Engine::Button* b = button.Get()) {
        b->gameObject()->SetActive(active);
    }
}

void SetLevelGridActive(bool active) {
    if (LevelEditor* shell = LevelEditor::Instance(); shell && shell->levelEditor()) {
        shell->levelEditor()->SetViewActive(active);
    }
}

template <class F>
void Bind(const Engine::Ref<Engine::Button>& button, F handler) {
    if (Engine::Button* b = button.Get()) {
        b->onClick().AddListener(std::move(handler));
    }
}

}  // namespace

void LevelEditorMenu::Start() {
    Bind(createButton, [this] { OnCreateButtonClicked(); });
    Bind(levelPiecesButton, [this] { OnLevelPiecesButtonClicked(); });
    Bind(saveButton, [this] { (void)OnSaveButtonClicked(); });  // the text is in the level file
    Bind(loadLevelButton, [this] { OnLoadLevelButtonClicked(); });
    Bind(addPieceButton, [this] { OnAddPieceButtonClicked(); });
    Bind(loadPieceWeightsButton, [this] { OnLoadPieceWeightsButtonClicked(); });
}

void LevelEditorMenu::OnEnable() {
    SetLevelGridActive(true);
}

void LevelEditorMenu::OnDisable() {
    SetLevelGridActive(false);
}

std::string LevelEditorMenu::GetLevelId() const {
    return TextOf(levelIdField);
}

void LevelEditorMenu::OnCreateButtonClicked() {
    if (Engine::InputField* field = levelIdField.Get()) {
        field->text("");
    }
    const std::optional<IntVector2> size = GridSizeFields::Read(TextOf(xField), TextOf(yField));
    LevelEditor* shell = LevelEditor::Instance();
    if (!size || shell == nullptr) {
        return;
    }
    shell->CreateLevelEditor(size->x(), size->y());
}

std::string LevelEditorMenu::OnSaveButtonClicked() {
    LevelEditor* shell = LevelEditor::Instance();
    if (shell == nullptr || shell->levelEditor() == nullptr) {
        return std::string();
    }
    const std::string levelId = GetLevelId();
    const Grid::GridEditor& grid = *shell->levelEditor();
    const std::optional<PieceWeightsComponent> ownWeights = shell->pieceWeights()->GetPieceWeights();
    LevelDocuments::Json weights = ownWeights ? LevelDocuments::PieceWeights(*ownWeights) : nullptr;
    // Saved over the level's file, the level keeps the weights the file holds (the editor has no
    // way to edit them, and a level without them deals no pieces). An id that is no plain name
    // reads nothing: it is refused below.
    if (weights.is_null() && DocumentStore::IsPlainId(levelId)) {
        try {
            weights = LevelDocuments::WeightsToKeep(
                levelId, LevelDocuments::ParseObjectResource(DocumentStore::LevelResourcePath(levelId)));
        } catch (const std::exception&) {
            // No earlier file, or one that is no level document: there are no weights to keep.
        }
    }
    const std::string text =
        LevelDocuments::RenderLevel(levelId, shell->GetPieceData(grid), shell->GetTileData(grid), weights);
    (void)DocumentStore::SaveLevel(levelId, text);  // a refusal or a failure is logged there
    return text;
}

void LevelEditorMenu::OnLevelPiecesButtonClicked() {
    Engine::GameObject* panel = pieceWeightsContainer.Get();
    if (panel == nullptr) {
        return;
    }
    if (panel->activeSelf()) {
        SetLevelGridActive(true);
        panel->SetActive(false);
        SetLabel(levelPiecesButton, "Level Pieces");
    } else {
        panel->SetActive(true);
        SetLevelGridActive(false);
        SetLabel(levelPiecesButton, "Close");
    }
}

void LevelEditorMenu::OnAddPieceButtonClicked() {
    Engine::GameObject* panel = piecesContainer.Get();
    if (panel == nullptr) {
        return;
    }
    if (panel->activeSelf()) {
        SetActive(levelPiecesButton, true);
        SetLabel(addPieceButton, "Add new");
        SetActive(loadPieceWeightsButton, true);
        panel->SetActive(false);
    } else {
        panel->SetActive(true);
        SetActive(levelPiecesButton, false);
        SetLabel(addPieceButton, "Close");
        SetActive(loadPieceWeightsButton, false);
    }
}

}  // namespace Corvane::Tessara::LevelEditor
