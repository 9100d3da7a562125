/*
 * Stacks the active children downwards by anchoring each to the parent's top edge; inactive ones
 * take no space.
 */
#include "tools/editor/RowStack.h"

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"

void RowStack::Arrange() {
    float top = padding_;
    for (Engine::Transform* child : transform()->children()) {
        Engine::GameObject* row = child->gameObject();
        if (!row->activeSelf()) {
            continue;
        }
        Engine::RectTransform* rect = Engine::RectTransform::Require(*row);
        rect->anchorMin({0.0f, 1.0f});
        rect->anchorMax({1.0f, 1.0f});
        rect->pivot({0.5f, 1.0f});
        rect->sizeDelta({-2.0f * padding_, rowHeight_});
        rect->anchoredPosition({0.0f, -top});
        // With the default sizes the rows start 8, 54 and 100 below the top edge.
        top += rowHeight_ + spacing_;
    }
}
