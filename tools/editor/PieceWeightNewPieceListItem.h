#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/LabelBase.h"
#include "tools/editor/PiecePreview.h"

namespace Corvane::Tessara::LevelEditor {

// A row of the pieces a level may add to its weights: the piece's id and preview and an add button.
class PieceWeightNewPieceListItem final : public PiecePreview {
public:
    using AddHandler = std::function<void()>;

    // Set in the row's template.
    Engine::Ref<Engine::LabelBase> id;
    Engine::Ref<Engine::Button> addButton;

    // The id; the add button calls onAdd; the layout is read from the piece document and drawn.
    void Show(const std::string& pieceId, AddHandler onAdd);
    // Removes every click handler of the add button.
    void Hide();
};

}  // namespace Corvane::Tessara::LevelEditor
