#pragma once

#include "engine/Math/Vector2.h"
#include "engine/Tween/BezierPath.h"

// The curved path of a flying picture (the UI kit's CreateBezierPath lives here, beside the
// flight that uses it).
class FlightPath {
public:
    // One cubic segment start, control, control, end (z 0): the control point is the middle of the
    // two points moved by one unit to one side, along (-h, w) for a curveDirection of 0 or less and
    // along (h, -w) above 0, where w and h are the width and height of the box of the two points.
    static Engine::BezierPath CreateBezierPath(Engine::Vector2 startPoint, Engine::Vector2 endPoint,
                                               int curveDirection);
};
