#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math/Vector2.h"
#include "engine/UI/PointerEventData.h"

namespace Engine {

class Player;

// UI ray-casts over a player's scene. An element is hit at a screen point when its graphic is live
// (enabled, object active), a ray-cast target and under a live canvas; its rectangle, seen through
// the canvas's camera (none for an overlay), holds the point (edges included); every live canvas
// group above it blocks ray-casts; and every RectMask2D above it holds the point. Whether a control
// is interactable does not change what is hit: a control that is not interactable still covers what
// lies below it, it only does not react. Hits come topmost first, in the order the UI is drawn in:
// overlay canvases above camera canvases, canvases of a kind in hierarchy order, and within a canvas
// the later in hierarchy order (a child above its parent, a later sibling above an earlier one).
class UiRaycaster {
public:
    // The hits into the list (cleared first, reused without allocating once large enough); their number.
    static std::size_t RaycastAll(Player& player, Vector2 screen, std::vector<RaycastResult>& results);
    // Whether anything is hit at the point.
    static bool IsOverUi(Player& player, Vector2 screen);
};

}  // namespace Engine
