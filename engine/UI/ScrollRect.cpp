/*
 * Scrolls by changing the content's anchored position. A drag records the pointer, the content's
 * position and its bounds when it begins, and OnDrag() computes the whole move from that start, so
 * errors do not add up. Drags and normalized positions share one path: Clamp() limits the move in
 * the viewport's local space, then MoveContent() converts it to the content parent's space and
 * raises the event if the position changed.
 */
#include "engine/UI/ScrollRect.h"

#include <algorithm>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/PointerEventData.h"

namespace Engine {

void ScrollRect::Awake() {
    RectTransform::Require(*gameObject());
}

RectTransform* ScrollRect::View() const {
    RectTransform* view = viewport_.Get();
    return view ? view : RectTransform::Require(*gameObject());
}

const Camera* ScrollRect::EventCamera() const {
    const Canvas* canvas = gameObject()->GetComponentInParent<Canvas>();
    return canvas ? canvas->eventCamera() : nullptr;
}

Rect ScrollRect::ContentBounds() const {
    const RectTransform* content = content_.Get();
    if (!content) {
        return {};
    }
    const Transform* view = View()->transform();
    Vector2 lo{0, 0};
    Vector2 hi{0, 0};
    bool first = true;
    for (const Vector3& corner : content->GetWorldCorners()) {
        const Vector2 p = view->InverseTransformPoint(corner);
        // Starting from the first corner keeps the viewport's origin out of the box. All four
        // corners count, as the content may be rotated against the viewport.
        lo = first ? p : Vector2{std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = first ? p : Vector2{std::max(hi.x, p.x), std::max(hi.y, p.y)};
        first = false;
    }
    return {lo, hi - lo};
}

Vector2 ScrollRect::Clamp(Vector2 move, const Rect& content) const {
    const Rect view = View()->rect();
    auto axis = [](bool on, float m, float cMin, float cMax, float vMin, float vMax) {
        if (!on || cMax - cMin <= vMax - vMin) {
            return 0.0f;
        }
        // For a viewport from 0 to 100 and content from 0 to 300, the move may run from -200 to 0.
        // The size check above keeps the lower limit below the upper one, as std::clamp requires.
        return std::clamp(m, vMax - cMax, vMin - cMin);
    };
    return {axis(horizontal_, move.x, content.xMin(), content.xMax(), view.xMin(), view.xMax()),
            axis(vertical_, move.y, content.yMin(), content.yMax(), view.yMin(), view.yMax())};
}

void ScrollRect::MoveContent(Vector2 from, Vector2 move) {
    RectTransform* content = content_.Get();
    if (!content) {
        return;
    }
    // The move in the space the anchored position lives in: the content's parent.
    const Transform* view = View()->transform();
    // Subtracting two transformed points leaves the rotation and scale of the move and drops the
    // translation.
    const Vector3 a = view->TransformPoint({0, 0, 0});
    const Vector3 b = view->TransformPoint({move.x, move.y, 0});
    Vector2 shift = Vector2(b - a);
    if (const Transform* parent = content->transform()->parent()) {
        shift = Vector2(parent->InverseTransformPoint(b) - parent->InverseTransformPoint(a));
    }
    const Vector2 before = content->anchoredPosition();
    content->anchoredPosition(from + shift);
    // A drag held against an edge yields the same position again and raises nothing.
    if (!(content->anchoredPosition() == before)) {
        onValueChanged_.Invoke(normalizedPosition());
    }
}

Vector2 ScrollRect::normalizedPosition() const {
    const Rect content = ContentBounds();
    const Rect view = View()->rect();
    auto axis = [](float cMin, float cSize, float vMin, float vSize) {
        // Content 300 wide with its left edge at -50, in a viewport from 0 to 100, gives 50 / 200
        // = 0.25.
        return cSize > vSize ? (vMin - cMin) / (cSize - vSize) : 0.0f;
    };
    return {axis(content.xMin(), content.width, view.xMin(), view.width),
            axis(content.yMin(), content.height, view.yMin(), view.height)};
}

void ScrollRect::normalizedPosition(Vector2 value) {
    RectTransform* content = content_.Get();
    if (!content) {
        return;
    }
    const Rect bounds = ContentBounds();
    const Rect view = View()->rect();
    const Vector2 n{std::clamp(value.x, 0.0f, 1.0f), std::clamp(value.y, 0.0f, 1.0f)};
    // The reverse of the getter: 0.25 with those sizes puts the left edge back at -50. On an axis
    // where the content is not larger the target has no meaning, but Clamp() returns 0 there.
    const Vector2 target{view.xMin() - n.x * (bounds.width - view.width),
                         view.yMin() - n.y * (bounds.height - view.height)};
    const Vector2 move = Clamp(target - bounds.min(), bounds);
    MoveContent(content->anchoredPosition(), move);
}

void ScrollRect::horizontalNormalizedPosition(float value) {
    normalizedPosition({value, normalizedPosition().y});
}

void ScrollRect::verticalNormalizedPosition(float value) {
    normalizedPosition({normalizedPosition().x, value});
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    RectTransform* content = content_.Get();
    if (!isActiveAndEnabled() || !content ||
        !View()->ScreenPointToLocalPoint(eventData.pressPosition, EventCamera(), pointerStart_)) {
        return;
    }
    // Set only once the press point is known on the viewport's plane, since OnDrag() measures from
    // it.
    dragging_ = true;
    contentStart_ = content->anchoredPosition();
    boundsStart_ = ContentBounds();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    Vector2 now;
    if (!dragging_ || !isActiveAndEnabled() ||
        !View()->ScreenPointToLocalPoint(eventData.position, EventCamera(), now)) {
        return;
    }
    // The move counts from the start of the drag, so it is limited by the bounds of that moment;
    // the current bounds would count the distance already scrolled twice.
    MoveContent(contentStart_, Clamp(now - pointerStart_, boundsStart_));
}

void ScrollRect::OnEndDrag(PointerEventData&) {
    dragging_ = false;
}

}  // namespace Engine
