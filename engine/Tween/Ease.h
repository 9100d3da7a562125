#pragma once

#include <cstdint>

namespace Engine {

// The tween engine's ease curves: Linear and, for each family, In (slow start), Out (slow end) and
// InOut (slow at both ends).
enum class Ease : std::uint8_t {
    Linear,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InQuart,
    OutQuart,
    InOutQuart,
    InQuint,
    OutQuint,
    InOutQuint,
    InSine,
    OutSine,
    InOutSine,
    InExpo,
    OutExpo,
    InOutExpo,
    InCirc,
    OutCirc,
    InOutCirc,
    InBack,
    OutBack,
    InOutBack,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
};

// The eased progress at progress k (0 at the start, 1 at the end). Every curve gives exactly 0 at 0
// and 1 at 1; Back overshoots below 0 or above 1 near the ends, Elastic oscillates around them.
// Progress outside 0..1 is not clamped. A value outside the enumeration counts as Linear.
float EaseCurve(Ease ease, float k);

}  // namespace Engine
