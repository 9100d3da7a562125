/*
 * Places active children on a grid by their running index, which inactive children do not advance.
 */
#include "tools/editor/ListLayout.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/UI/RectTransform.h"

namespace Corvane::Tessara::LevelEditor {

void ListLayout::Arrange() {
    // At least one column, since the index is divided by this.
    const int perRow = std::max(1, columns);
    int index = 0;
    for (Engine::Transform* child : transform()->children()) {
        Engine::GameObject* row = child->gameObject();
        if (!row->activeSelf()) {
            continue;
        }
        if (Engine::RectTransform* rect = row->GetComponent<Engine::RectTransform>()) {
            rect->anchorMin({0.0f, 1.0f});
            rect->anchorMax({0.0f, 1.0f});
            rect->pivot({0.0f, 1.0f});
            // With 3 columns and 100 x 100 cells, index 4 lands at (100, -100): column 1, row 1,
            // with y going down as negative.
            rect->anchoredPosition({cellSize.x * static_cast<float>(index % perRow),
                                    -cellSize.y * static_cast<float>(index / perRow)});
        }
        ++index;
    }
}

}  // namespace Corvane::Tessara::LevelEditor
