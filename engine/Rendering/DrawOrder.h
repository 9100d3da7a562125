#pragma once

#include <compare>

namespace Engine {

class GameObject;
class SpriteRenderer;

// Where something of the scene sits in the drawing order; a greater value is drawn later, on top.
// Compared field by field:
//   1. groupOrder, groupId: the nearest live SortingGroup on the object or above it (an object's
//      first SortingGroup counts when it is live): its order, then its identity (of two groups with
//      the same order the later created is on top); a thing under no group is a group of its own
//      (its own order and identity);
//   2. order: its own sorting order (a renderer's; for a collider or any other thing, that of the
//      first SpriteRenderer on its object when it is live, else 0);
//   3. id: its own identity: the most recently created is on top.
// The point query and the renderer use the same order, so what is hit first is what is seen on top.
struct DrawOrder {
    int groupOrder = 0;
    int groupId = 0;
    int order = 0;
    int id = 0;

    friend constexpr auto operator<=>(const DrawOrder&, const DrawOrder&) = default;

    // The order of a thing with the given identity on the object (a collider, an image).
    static DrawOrder Of(const GameObject& object, int id);
    // The order of a sprite renderer.
    static DrawOrder Of(const SpriteRenderer& renderer);
};

}  // namespace Engine
