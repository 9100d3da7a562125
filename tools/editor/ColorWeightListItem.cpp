/*
 * Fills a colour weight row and ties its controls to the caller's handlers. Show writes the texts
 * and then adds listeners that carry the colour index; Hide takes them off. Show adds without
 * clearing, so a row used again needs a Hide in between, or the old handlers fire too.
 */
#include "tools/editor/ColorWeightListItem.h"

#include <optional>
#include <string>
#include <utility>

#include "base/Text.h"
#include "engine/Debug.h"

namespace Corvane::Tessara::LevelEditor {

void ColorWeightListItem::Show(int color, float colorWeight, WeightChangedHandler onWeightChanged,
                               RemovedHandler onRemoved) {
    if (Engine::LabelBase* label = id.Get()) {
        label->text(std::to_string(color));
    }
    if (Engine::InputField* field = weight.Get()) {
        // Sets the text silently, so listeners already on the field do not take it for an edit.
        field->SetTextWithoutNotify(Base::FloatText(colorWeight));
        field->onValueChanged().AddListener(
            [color, onWeightChanged = std::move(onWeightChanged)](const std::string& text) {
                // Runs on each change of the text, so a half-typed value that does not parse logs
                // a warning and the last weight passed on stands.
                const std::optional<float> value = Base::ParseFloat(text);
                if (!value) {
                    Engine::Debug::LogWarning("The weight \"" + text + "\" is not a number");
                    return;
                }
                if (onWeightChanged) {
                    onWeightChanged(color, *value);
                }
            });
    }
    if (Engine::Button* button = removeButton.Get()) {
        button->onClick().AddListener([color, onRemoved = std::move(onRemoved)] {
            if (onRemoved) {
                onRemoved(color);
            }
        });
    }
}

void ColorWeightListItem::Hide() {
    if (Engine::InputField* field = weight.Get()) {
        field->onValueChanged().RemoveAllListeners();
    }
    if (Engine::Button* button = removeButton.Get()) {
        button->onClick().RemoveAllListeners();
    }
}

}  // namespace Corvane::Tessara::LevelEditor
