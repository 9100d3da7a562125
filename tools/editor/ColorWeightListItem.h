#pragma once

#include <functional>

#include "engine/Behaviour.h"
#include "engine/Object.h"
#include "engine/UI/Button.h"
#include "engine/UI/InputField.h"
#include "engine/UI/LabelBase.h"

namespace Corvane::Tessara::LevelEditor {

// A row of a level's colour weights: the colour index, its weight and a remove button.
class ColorWeightListItem final : public Engine::Behaviour {
public:
    using WeightChangedHandler = std::function<void(int color, float weight)>;
    using RemovedHandler = std::function<void(int color)>;

    // Set in the row's template.
    Engine::Ref<Engine::LabelBase> id;
    Engine::Ref<Engine::InputField> weight;
    Engine::Ref<Engine::Button> removeButton;

    // The colour index in decimal and the weight as text (filled before the field's handler is
    // bound); then an edit of the field calls onWeightChanged with the index and the text read as
    // a number (a text that is not one calls nothing), the remove button onRemoved with the index.
    void Show(int color, float colorWeight, WeightChangedHandler onWeightChanged, RemovedHandler onRemoved);
    // Removes every change handler of the field and every click handler of the button.
    void Hide();
};

}  // namespace Corvane::Tessara::LevelEditor
