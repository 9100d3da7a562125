#pragma once

#include <cstddef>

#include "engine/Behaviour.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// A 2D shape on its object, in the object's local plane (z is ignored) and moved with its
// transform, parents and their scale included. Only live colliders (enabled, object active in the
// hierarchy) take part in Physics2D queries.
class Collider2D : public Behaviour {
public:
    // The shape's centre relative to the object's origin, in local units.
    Vector2 offset() const { return offset_; }
    void offset(Vector2 value) { offset_ = value; }

    // Whether the world point lies inside the shape (edges included), live or not.
    virtual bool OverlapPoint(Vector2 worldPoint) const = 0;

protected:
    Collider2D() = default;
    void OnEnable() final;
    void OnDisable() final;

private:
    friend class Physics2D;
    Vector2 offset_;
    std::size_t slot_ = 0;  // place in the player's list of live colliders
};

}  // namespace Engine
