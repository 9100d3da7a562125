/*
 * Splits the path parameter evenly among the segments and evaluates the cubic that it falls in.
 */
#include "engine/Tween/BezierPath.h"

#include <algorithm>
#include <utility>

namespace Engine {

BezierPath::BezierPath(std::vector<Vector3> points) : points_(std::move(points)) {}

std::size_t BezierPath::segments() const {
    const std::size_t n = points_.size();
    // 7 points give 2 segments, 5 give none. Testing n >= 4 first keeps n - 1 from wrapping on an
    // empty path.
    return n >= 4 && (n - 1) % 3 == 0 ? (n - 1) / 3 : 0;
}

Vector3 BezierPath::Point(float t) const {
    const std::size_t count = segments();
    if (count == 0) {
        return {};
    }
    t = std::clamp(t, 0.0f, 1.0f);
    const float scaled = t * static_cast<float>(count);
    // With 2 segments, t = 0.75 gives segment 1 and u = 0.5. At t = 1 the minimum keeps the last
    // segment, with u = 1.
    std::size_t segment = std::min(static_cast<std::size_t>(scaled), count - 1);
    const float u = scaled - static_cast<float>(segment);
    const Vector3& p0 = points_[segment * 3];
    const Vector3& c0 = points_[segment * 3 + 1];
    const Vector3& c1 = points_[segment * 3 + 2];
    const Vector3& p1 = points_[segment * 3 + 3];
    const float v = 1.0f - u;
    // The four weights add up to 1; at u = 0.5 they are 1/8, 3/8, 3/8 and 1/8.
    return p0 * (v * v * v) + c0 * (3.0f * v * v * u) + c1 * (3.0f * v * u * u) + p1 * (u * u * u);
}

}  // namespace Engine
