#pragma once

#include <functional>
#include <string>

#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/LabelBase.h"
#include "tools/editor/PiecePreview.h"

namespace Corvane::Tessara::LevelEditor {

// A row of a level's piece weights: the piece's id and preview, its weight and a remove button.
class PieceWeightListItem final : public PiecePreview {
public:
    using WeightChangedHandler = std::function<void(const std::string& id, float weight)>;
    using RemovedHandler = std::function<void(const std::string& id)>;

    // Set in the row's template.
    Engine::Ref<Engine::LabelBase> id;
    Engine::Ref<Engine::InputField> weight;
    Engine::Ref<Engine::Button> removeButton;

    // The id and the weight as text (filled before the field's handler is bound, so filling it
    // calls nothing); then an edit of the field calls onWeightChanged with the id and the text read
    // as a number (a text that is not one calls nothing), the remove button onRemoved with the id;
    // the layout is read from the piece document and drawn.
    void Show(const std::string& pieceId, float pieceWeight, WeightChangedHandler onWeightChanged,
              RemovedHandler onRemoved);
    // Removes every change handler of the field and every click handler of the button.
    void Hide();
};

}  // namespace Corvane::Tessara::LevelEditor
