#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math/Vector2.h"

namespace Engine {

class Collider2D;

// Queries over the live colliders of the current player's scene.
class Physics2D {
public:
    // Every live collider containing the world point, topmost first in the drawing order (see
    // DrawOrder: sorting group, then sorting order, then the most recently created collider). The
    // order depends only on the scene, never on the order colliders were enabled in.
    static std::vector<Collider2D*> OverlapPointAll(Vector2 point);
    // The same into the caller's list (cleared first), without allocating once it is large enough;
    // the number of hits.
    static std::size_t OverlapPointAll(Vector2 point, std::vector<Collider2D*>& results);
    // The topmost of them, or nullptr.
    static Collider2D* OverlapPoint(Vector2 point);
};

}  // namespace Engine
