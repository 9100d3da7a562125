/*
 * Fills a list row for one piece and forwards its edits and its removal to the caller's handlers,
 * then draws the piece through the inherited preview. Show adds listeners without clearing earlier
 * ones, so Hide has to run before a row is shown again, or one edit would also report the previous
 * piece.
 */
#include "tools/editor/PieceWeightListItem.h"

#include <optional>
#include <utility>

#include "base/Text.h"
#include "engine/Debug.h"

namespace Corvane::Tessara::LevelEditor {

void PieceWeightListItem::Show(const std::string& pieceId, float pieceWeight,
                               WeightChangedHandler onWeightChanged, RemovedHandler onRemoved) {
    if (Engine::LabelBase* label = id.Get()) {
        label->text(pieceId);
    }
    if (Engine::InputField* field = weight.Get()) {
        field->SetTextWithoutNotify(Base::FloatText(pieceWeight));
        // The id is captured by copy because the listener outlives this call.
        field->onValueChanged().AddListener(
            [pieceId, onWeightChanged = std::move(onWeightChanged)](const std::string& text) {
                // Typing "abc" only logs a warning, so the caller keeps the last weight it was
                // given.
                const std::optional<float> value = Base::ParseFloat(text);
                if (!value) {
                    Engine::Debug::LogWarning("The weight \"" + text + "\" is not a number");
                    return;
                }
                if (onWeightChanged) {
                    onWeightChanged(pieceId, *value);
                }
            });
    }
    if (Engine::Button* button = removeButton.Get()) {
        button->onClick().AddListener([pieceId, onRemoved = std::move(onRemoved)] {
            if (onRemoved) {
                onRemoved(pieceId);
            }
        });
    }
    cfg = ReadPieceLayout(pieceId);
    UpdatePreview();
}

void PieceWeightListItem::Hide() {
    if (Engine::InputField* field = weight.Get()) {
        field->onValueChanged().RemoveAllListeners();
    }
    if (Engine::Button* button = removeButton.Get()) {
        button->onClick().RemoveAllListeners();
    }
}

}  // namespace Corvane::Tessara::LevelEditor
