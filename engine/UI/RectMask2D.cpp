/*
 * Ensures the object has a rect transform, and reports a hierarchy change to the UI registry when
 * the mask is enabled or disabled.
 */
#include "engine/UI/RectMask2D.h"

#include "engine/GameObject.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiRegistry.h"

namespace Engine {

void RectMask2D::Awake() {
    RectTransform::Require(*gameObject());
}

void RectMask2D::OnEnable() {
    player()->Extension<detail::UiRegistry>().HierarchyChanged();
}

void RectMask2D::OnDisable() {
    player()->Extension<detail::UiRegistry>().HierarchyChanged();
}

}  // namespace Engine
