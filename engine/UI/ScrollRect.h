#pragma once

#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/UI/EventHandlers.h"
#include "engine/UI/RectTransform.h"
#include "engine/UI/UiEvent.h"

namespace Engine {

class Camera;

// A scroll list: dragging moves its content (a rect transform larger than the viewport, usually its
// child) inside the viewport (a rect transform with a RectMask2D; without one set, the scroll list's
// own rectangle), along the axes that are switched on. The content never leaves a gap: on an axis
// where it is larger than the viewport its edges stay at or beyond the viewport's, on an axis where
// it is not it does not move. A drag moves the content with the finger from where the finger went
// down (the distance of the drag threshold included).
class ScrollRect final : public Behaviour,
                         public IBeginDragHandler,
                         public IDragHandler,
                         public IEndDragHandler {
public:
    RectTransform* content() const { return content_.Get(); }
    void content(RectTransform* value) { content_ = value; }
    RectTransform* viewport() const { return viewport_.Get(); }
    void viewport(RectTransform* value) { viewport_ = value; }
    bool horizontal() const { return horizontal_; }
    void horizontal(bool value) { horizontal_ = value; }
    bool vertical() const { return vertical_; }
    void vertical(bool value) { vertical_ = value; }

    // Where the content stands on each axis, 0 to 1: 0 shows its left (bottom) edge, 1 its right
    // (top) edge; 0 on an axis where it is not larger than the viewport. Setting it is clamped.
    Vector2 normalizedPosition() const;
    void normalizedPosition(Vector2 value);
    float horizontalNormalizedPosition() const { return normalizedPosition().x; }
    void horizontalNormalizedPosition(float value);
    float verticalNormalizedPosition() const { return normalizedPosition().y; }
    void verticalNormalizedPosition(float value);
    // Raised with the normalized position whenever the content moved.
    UiEvent<Vector2>& onValueChanged() { return onValueChanged_; }

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;

protected:
    void Awake() override;

private:
    RectTransform* View() const;
    // The content's rectangle in the viewport's local space.
    Rect ContentBounds() const;
    // The allowed part of a move of the content (viewport units) from the bounds given.
    Vector2 Clamp(Vector2 move, const Rect& content) const;
    // Moves the content so that it lies `move` (viewport units) from where its anchored position
    // `from` puts it.
    void MoveContent(Vector2 from, Vector2 move);
    const Camera* EventCamera() const;

    Ref<RectTransform> content_;
    Ref<RectTransform> viewport_;
    bool horizontal_ = true;
    bool vertical_ = true;
    bool dragging_ = false;
    Vector2 pointerStart_;
    Vector2 contentStart_;
    Rect boundsStart_;
    UiEvent<Vector2> onValueChanged_{"a scroll list's value listener"};
};

}  // namespace Engine
