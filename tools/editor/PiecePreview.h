#pragma once

#include <deque>
#include <string>

#include "engine/Behaviour.h"
#include "engine/GameObject.h"
#include "engine/Object.h"
#include "engine/UI/RectTransform.h"
#include "game/model/Records/Array2D.h"
#include "game/model/Shared/SharedComponents.h"

namespace Corvane::Tessara::LevelEditor {

// What the list rows that show a piece share: the piece's layout and its preview, a square cell
// per grid cell of the layout drawn in a container rectangle, the cells pooled and reused.
class PiecePreview : public Engine::Behaviour {
public:
    // The template of one preview cell (an image), instantiated under the container.
    static constexpr const char* kCellTemplate = "LevelEditor/PreviewCell";
    // The plain cell's sprite.
    static constexpr const char* kCellSprite = "LevelEditor@Tile";

    // Set in the row's template.
    Engine::Ref<Engine::RectTransform> previewContainer;

    // The row's piece.
    PieceConfigComponent cfg;
    // The cells of the preview drawn last, [x, y].
    Array2D<Engine::Ref<Engine::GameObject>> previewArray;
    // Cells not in use, inactive, oldest first.
    std::deque<Engine::Ref<Engine::GameObject>> previewObjPool;

    // Draws cfg: the cells of the last preview go to the pool; for x from 0 to w - 1, and within it
    // y from 0 to h - 1, the oldest pooled cell (or a new one) is shown with the plain cell sprite,
    // d x d large at (d x, d y) from the container's lower-left corner, d being the container's
    // width over the larger of w and h. Then each block of the piece whose type has a
    // "LevelEditor" member in "Data/BlockConfig" gives its cell that member's "visualPath" sprite.
    void UpdatePreview();

protected:
    // The layout of the piece in the piece document; an empty one, with an error line, when the
    // document has no layout under that id.
    static PieceConfigComponent ReadPieceLayout(const std::string& id);
};

}  // namespace Corvane::Tessara::LevelEditor
