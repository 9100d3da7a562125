/*
 * Computes the easing curves and blends vectors with them. The curves are pure functions of k,
 * gathered in the table curves_, which Interpolate indexes by the Functions value, so the table
 * must keep the order of that enumeration: a new curve goes to the same place in both.
 * Vector3Tween turns elapsed time into k, asks Interpolate for the weight and applies it to the
 * span from start to target. The InOut curves join two half-size pieces at k = 0.5, where both
 * give 0.5.
 */
#include "game/model/Easing/Easing.h"

#include <cmath>

// Every operation below follows the order of operations of its formula in 32-bit floats, since
// that order decides the rounding; for the same reason this file is built without floating-point
// contraction (see game/model/CMakeLists.txt).

namespace {

// The single-precision values of pi and two pi.
constexpr float kPi = 3.1415927f;
constexpr float kTwoPi = 6.2831855f;

// The Bounce breakpoints, in units of 1 / 2.75.
constexpr float kBounce1 = 1.0f / 2.75f;
constexpr float kBounce2 = 2.0f / 2.75f;
// Each centre is the midpoint of its arc, where the arc is lowest: (1 + 2) / 2 = 1.5 here, then
// 2.25 and 2.625 for the later arcs.
constexpr float kBounce2Centre = 1.5f / 2.75f;
constexpr float kBounce3 = 2.5f / 2.75f;
constexpr float kBounce3Centre = 2.25f / 2.75f;
constexpr float kBounce4Centre = 2.625f / 2.75f;
// This is 2.75 squared, so the first arc reaches exactly 1 in the formula at k = 1 / 2.75.
constexpr float kBounceScale = 7.5625f;

// The sine of the elastic wave at x: the argument is (x - 0.1) times 2 pi, then divided by 0.4.
float ElasticWave(float x) {
    // One period is 0.4 long. The wave is -1 at x = 0, crosses 0 at x = 0.1 and is 1 at x = 1; the
    // Elastic curves rely on these values at their ends.
    return std::sin((x - 0.1f) * kTwoPi / 0.4f);
}

}  // namespace

float Easing::Linear(float k) {
    return k;
}

float Easing::Quadratic::In(float k) {
    return k * k;
}

float Easing::Quadratic::Out(float k) {
    return k * (2.0f - k);
}

float Easing::Quadratic::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u;
    }
    // v runs from 0 to 1 over the second half. For k = 0.75, v is 0.5 and the result is -0.5 *
    // (-0.75 - 1) = 0.875.
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

float Easing::Cubic::In(float k) {
    return k * k * k;
}

float Easing::Cubic::Out(float k) {
    const float v = k - 1.0f;
    return v * v * v + 1.0f;
}

float Easing::Cubic::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u;
    }
    // Shifting by 2 makes v run from -1 up to 0, so the cube rises to 0 and the sum to 2: k = 0.5
    // gives 0.5 * (-1 + 2) = 0.5.
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

float Easing::Quartic::In(float k) {
    return k * k * k * k;
}

float Easing::Quartic::Out(float k) {
    const float v = k - 1.0f;
    // An even power loses the sign of v, so it is subtracted from 1 here, where the odd powers are
    // added.
    return 1.0f - v * v * v * v;
}

float Easing::Quartic::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u;
    }
    const float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}

float Easing::Quintic::In(float k) {
    return k * k * k * k * k;
}

float Easing::Quintic::Out(float k) {
    const float v = k - 1.0f;
    return v * v * v * v * v + 1.0f;
}

float Easing::Quintic::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

float Easing::Sinusoidal::In(float k) {
    return 1.0f - std::cos(k * kPi * 0.5f);
}

float Easing::Sinusoidal::Out(float k) {
    return std::sin(k * kPi * 0.5f);
}

float Easing::Sinusoidal::InOut(float k) {
    return 0.5f * (1.0f - std::cos(kPi * k));
}

float Easing::Exponential::In(float k) {
    // The power alone would give 1/1024 at k = 0, hence the test. At k = 1 the exponent is 0 and
    // the result is 1 without one.
    return k == 0.0f ? 0.0f : std::pow(1024.0f, k - 1.0f);
}

float Easing::Exponential::Out(float k) {
    // The mirror case: without the test k = 1 would give 1 - 1/1024.
    return k == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * k);
}

float Easing::Exponential::InOut(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * std::pow(1024.0f, u - 1.0f);
    }
    return 0.5f * (2.0f - std::pow(2.0f, -10.0f * (u - 1.0f)));
}

float Easing::Circular::In(float k) {
    // A quarter circle, defined for k from -1 to 1; beyond that the square root has a negative
    // argument and gives NaN.
    return 1.0f - std::sqrt(1.0f - k * k);
}

float Easing::Circular::Out(float k) {
    const float v = k - 1.0f;
    return std::sqrt(1.0f - v * v);
}

float Easing::Circular::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    }
    const float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

float Easing::Elastic::In(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    // v runs from -1 to 0, so the power grows from 1/1024 to 1. Without the end test above, k = 0
    // would give about -1/1024.
    const float v = k - 1.0f;
    return -(std::pow(2.0f, 10.0f * v) * ElasticWave(v));
}

float Easing::Elastic::Out(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    return std::pow(2.0f, -10.0f * k) * ElasticWave(k) + 1.0f;
}

float Easing::Elastic::InOut(float k) {
    const float u = k * 2.0f;
    const float v = u - 1.0f;
    if (u < 1.0f) {
        return -0.5f * std::pow(2.0f, 10.0f * v) * ElasticWave(v);
    }
    // At v = 0 the wave is -1, so this gives -0.5 + 1 = 0.5, the same value the first half
    // approaches.
    return std::pow(2.0f, -10.0f * v) * ElasticWave(v) * 0.5f + 1.0f;
}

float Easing::Back::In(float k) {
    // Negative while k is below s / (s + 1), about 0.63: k = 0.5 gives about -0.088. This is the
    // pull back before the start.
    return k * k * ((s + 1.0f) * k - s);
}

float Easing::Back::Out(float k) {
    const float v = k - 1.0f;
    return v * v * ((s + 1.0f) * v + s) + 1.0f;
}

float Easing::Back::InOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * ((s2 + 1.0f) * v + s2) + 2.0f);
}

float Easing::Bounce::Out(float k) {
    if (k < kBounce1) {
        // The tests must stay in ascending order, since each one takes for granted that the arcs
        // before it are ruled out.
        return kBounceScale * k * k;
    }
    if (k < kBounce2) {
        const float v = k - kBounce2Centre;
        // At both ends of this arc v is 0.5 / 2.75 in size, so the square adds 0.25 to 0.75 and
        // the arc meets its neighbours at 1.
        return kBounceScale * v * v + 0.75f;
    }
    if (k < kBounce3) {
        const float v = k - kBounce3Centre;
        return kBounceScale * v * v + 0.9375f;
    }
    const float v = k - kBounce4Centre;
    return kBounceScale * v * v + 0.984375f;
}

float Easing::Bounce::In(float k) {
    return 1.0f - Out(1.0f - k);
}

float Easing::Bounce::InOut(float k) {
    if (k < 0.5f) {
        // For k = 0.25 this takes In(0.5) = 1 - Out(0.5) = 0.234375 and halves it to about 0.117.
        return In(k * 2.0f) * 0.5f;
    }
    return Out(k * 2.0f - 1.0f) * 0.5f + 0.5f;
}

// clang-format off
float (*const Easing::curves_[kCurveCount])(float) = {
    Easing::Linear,
    Easing::Quadratic::In,   Easing::Quadratic::Out,   Easing::Quadratic::InOut,
    Easing::Cubic::In,       Easing::Cubic::Out,       Easing::Cubic::InOut,
    Easing::Quartic::In,     Easing::Quartic::Out,     Easing::Quartic::InOut,
    Easing::Quintic::In,     Easing::Quintic::Out,     Easing::Quintic::InOut,
    Easing::Sinusoidal::In,  Easing::Sinusoidal::Out,  Easing::Sinusoidal::InOut,
    Easing::Circular::In,    Easing::Circular::Out,    Easing::Circular::InOut,
    Easing::Exponential::In, Easing::Exponential::Out, Easing::Exponential::InOut,
    Easing::Elastic::In,     Easing::Elastic::Out,     Easing::Elastic::InOut,
    Easing::Back::In,        Easing::Back::Out,        Easing::Back::InOut,
    Easing::Bounce::In,      Easing::Bounce::Out,      Easing::Bounce::InOut,
};
// clang-format on

Engine::Vector3 Easing::Vector3Tween(Engine::Vector3 start, Engine::Vector3 target, float currDuration,
                                     float duration, Functions easeType) {
    const float t = currDuration / duration;
    if (t < 1.0f) {
        return start + (target - start) * Interpolate(t, easeType);
    }
    // Returning target itself makes the animation land exactly, even for a curve that does not end
    // on 1, such as Elastic::InOut.
    return target;
}
