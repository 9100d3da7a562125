#pragma once

#include "engine/GameObject.h"
#include "engine/Math/Vector2.h"
#include "engine/Object.h"
#include "engine/Rendering/DrawOrder.h"
#include "engine/UI/Canvas.h"
#include "engine/UI/Graphic.h"

namespace Engine {

// One UI element under a screen point, as a ray-cast found it.
struct RaycastResult {
    Ref<GameObject> gameObject;
    Ref<Graphic> graphic;
    Ref<Canvas> canvas;
    Vector2 screenPosition;
    // Its place in the drawing order among the hits of the same ray-cast (a greater one is drawn on
    // top): groupOrder 0 for a camera canvas, 1 for an overlay; groupId the canvas's place among the
    // hit canvases of its kind, in hierarchy order; order the element's place among its canvas's hits
    // in hierarchy order; id the graphic's identity.
    DrawOrder order;

    bool isValid() const { return static_cast<bool>(gameObject); }
};

// A pointer (a finger; the mouse is finger 0) as the UI's event handlers see it.
struct PointerEventData {
    int pointerId = 0;
    Vector2 position;       // where it is now (screen pixels, y up)
    Vector2 pressPosition;  // where it went down
    Vector2 delta;          // how far it moved since the last event of this pointer
    bool dragging = false;
    // Whether lifting it still clicks what it pressed (a drag of another object cancels that).
    bool eligibleForClick = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    RaycastResult pointerCurrentRaycast;  // the topmost element under it now
    RaycastResult pointerPressRaycast;    // the topmost element under it when it went down
    Ref<GameObject> pointerPress;         // the object that took the press (down or click handler)
    Ref<GameObject> rawPointerPress;      // the object hit when it went down
    Ref<GameObject> pointerDrag;          // the object that takes the drag, if any
};

}  // namespace Engine
