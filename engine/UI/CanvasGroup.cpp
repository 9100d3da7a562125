/*
 * Clamps a canvas group's alpha and tells the player's UI registry when the groups in effect may
 * have changed.
 */
#include "engine/UI/CanvasGroup.h"

#include <algorithm>
#include <cmath>

#include "engine/UI/UiRegistry.h"

namespace Engine {

void CanvasGroup::alpha(float value) {
    alpha_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
}

void CanvasGroup::ignoreParentGroups(bool value) {
    ignoreParentGroups_ = value;
    // Works without a player too; enabling then announces the change.
    if (player()) {
        player()->Extension<detail::UiRegistry>().HierarchyChanged();
    }
}

void CanvasGroup::OnEnable() {
    player()->Extension<detail::UiRegistry>().HierarchyChanged();
}

void CanvasGroup::OnDisable() {
    player()->Extension<detail::UiRegistry>().HierarchyChanged();
}

}  // namespace Engine
