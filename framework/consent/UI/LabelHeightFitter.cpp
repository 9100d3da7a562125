/*
 * Sets a label's height to the height its text asks for, leaving the width alone, and does nothing
 * on an object without a label.
 */
#include "framework/consent/UI/LabelHeightFitter.h"

#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI/LabelBase.h"
#include "engine/UI/RectTransform.h"

namespace Corvane::Framework::Services::Compliance::UI {

void LabelHeightFitter::Fit() {
    const auto* label = GetComponent<Engine::LabelBase>();
    if (!label) {
        return;
    }
    Engine::RectTransform* rect = label->rectTransform();
    const float height = label->preferredHeight();
    // NaN and infinity are kept out of the layout, and a height already right is not written
    // again.
    if (std::isfinite(height) && rect->rect().height != height) {
        rect->SetSizeWithCurrentAnchors(Engine::RectTransform::Axis::Vertical, height);
    }
}

}  // namespace Corvane::Framework::Services::Compliance::UI
