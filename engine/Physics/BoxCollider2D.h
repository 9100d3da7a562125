#pragma once

#include "engine/Math/Vector2.h"
#include "engine/Physics/Collider2D.h"

namespace Engine {

// A rectangle of the given size around the offset, in local units; under a rotated or unevenly
// scaled parent it is the rectangle as transformed (a parallelogram in the world).
class BoxCollider2D final : public Collider2D {
public:
    Vector2 size() const { return size_; }
    void size(Vector2 value) { size_ = value; }

    bool OverlapPoint(Vector2 worldPoint) const override;

private:
    Vector2 size_ = Vector2::one();
};

}  // namespace Engine
