#pragma once

#include <cstddef>
#include <vector>

#include "engine/Math/Vector3.h"

namespace Engine {

// A path of cubic Bezier segments: end point, two control points, end point, two control points, end
// point ... (3n + 1 points, n >= 1). Each segment runs from its first end point, pulled towards its
// two control points in order, to the next end point, and takes an equal share of the path's
// parameter t (0 at the first point, 1 at the last).
class BezierPath {
public:
    BezierPath() = default;
    // A point count that is not 3n + 1 with n >= 1 gives a path that is not valid.
    explicit BezierPath(std::vector<Vector3> points);

    bool valid() const { return segments() > 0; }
    std::size_t segments() const;
    const std::vector<Vector3>& points() const { return points_; }

    // The point at t, clamped to [0, 1]; the origin on a path that is not valid.
    Vector3 Point(float t) const;

private:
    std::vector<Vector3> points_;
};

}  // namespace Engine
