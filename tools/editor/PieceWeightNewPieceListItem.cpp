/*
 * Fills a row that offers one piece for adding, and draws its preview; Hide must run before the
 * row is reused, since Show adds its listener to those already bound.
 */
#include "tools/editor/PieceWeightNewPieceListItem.h"

#include <utility>

namespace Corvane::Tessara::LevelEditor {

void PieceWeightNewPieceListItem::Show(const std::string& pieceId, AddHandler onAdd) {
    if (Engine::LabelBase* label = id.Get()) {
        label->text(pieceId);
    }
    if (Engine::Button* button = addButton.Get()) {
        // The handler receives no id, so the caller's onAdd must know its piece itself.
        button->onClick().AddListener([onAdd = std::move(onAdd)] {
            if (onAdd) {
                onAdd();
            }
        });
    }
    cfg = ReadPieceLayout(pieceId);
    UpdatePreview();
}

void PieceWeightNewPieceListItem::Hide() {
    if (Engine::Button* button = addButton.Get()) {
        button->onClick().RemoveAllListeners();
    }
}

}  // namespace Corvane::Tessara::LevelEditor
