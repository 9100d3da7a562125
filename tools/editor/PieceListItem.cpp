/*
 * Fills a list row for one piece and wires its two buttons, and unwires them when the row is given
 * up.
 */
#include "tools/editor/PieceListItem.h"

#include <utility>

void PieceListItem::Show(const std::string& id, LoadHandler onLoad, DeleteHandler onDelete) {
    if (Engine::LabelBase* label = idText.Get()) {
        label->text(id);
    }
    cfg = ReadPieceLayout(id);
    UpdatePreview();
    if (Engine::Button* button = loadButton.Get()) {
        // The id is copied into the handler, while cfg is read from the row at the click and
        // passed on by reference.
        button->onClick().AddListener([this, id, onLoad = std::move(onLoad)] {
            if (onLoad) {
                onLoad(id, cfg);
            }
        });
    }
    if (Engine::Button* button = deleteButton.Get()) {
        button->onClick().AddListener([id, onDelete = std::move(onDelete)] {
            if (onDelete) {
                onDelete(id);
            }
        });
    }
}

// Must run between two calls of Show on the same row, because Show adds its handlers to those
// already there.
void PieceListItem::Hide() {
    if (Engine::Button* button = loadButton.Get()) {
        button->onClick().RemoveAllListeners();
    }
    if (Engine::Button* button = deleteButton.Get()) {
        button->onClick().RemoveAllListeners();
    }
}
