/*
 * Builds a flight curve as one cubic segment whose two inner points coincide, so a single point
 * beside the middle decides the bend.
 */
#include "game/view/FlightPath.h"

#include <algorithm>
#include <cmath>
#include <vector>

Engine::BezierPath FlightPath::CreateBezierPath(Engine::Vector2 startPoint, Engine::Vector2 endPoint,
                                                int curveDirection) {
    const float midX = (startPoint.x + endPoint.x) / 2.0f;
    const float midY = (startPoint.y + endPoint.y) / 2.0f;
    const float h = std::max(startPoint.y, endPoint.y) - std::min(startPoint.y, endPoint.y);
    const float w = std::max(startPoint.x, endPoint.x) - std::min(startPoint.x, endPoint.x);
    // From (0, 0) to (4, 3), h is 3 and w is 4. A direction of 0 or less gives the offset (-3, 4),
    // scaled to (-0.6, 0.8), and the control point (1.4, 2.3).
    float ox = curveDirection <= 0 ? -h : h;
    float oy = curveDirection <= 0 ? w : -w;
    // The unit vector of the offset; a zero offset (both points the same) stays zero.
    const float length = std::sqrt(ox * ox + oy * oy);
    if (length > 1e-5f) {
        ox /= length;
        oy /= length;
    } else {
        ox = 0.0f;
        oy = 0.0f;
    }
    const Engine::Vector3 control{midX + ox, midY + oy, 0.0f};
    return Engine::BezierPath(std::vector<Engine::Vector3>{
        {startPoint.x, startPoint.y, 0.0f}, control, control, {endPoint.x, endPoint.y, 0.0f}});
}
