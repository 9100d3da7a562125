#pragma once

#include <cstdint>

#include "base/EnumNames.h"
#include "engine/Math/Vector3.h"

// Easing curves over a normalised progress k: 0 at the start of an animation, 1 at its end. Every
// curve computes in 32-bit floats and clamps neither its argument nor its result, so arguments
// outside 0 to 1 extrapolate the formula and some curves overshoot on purpose (Back, Elastic).
struct Easing {
    // The curves, by the value an animation stores.
    enum class Functions : std::int32_t {
        Linear,
        QuadraticEaseIn,
        QuadraticEaseOut,
        QuadraticEaseInOut,
        CubicEaseIn,
        CubicEaseOut,
        CubicEaseInOut,
        QuarticEaseIn,
        QuarticEaseOut,
        QuarticEaseInOut,
        QuinticEaseIn,
        QuinticEaseOut,
        QuinticEaseInOut,
        SineEaseIn,
        SineEaseOut,
        SineEaseInOut,
        CircularEaseIn,
        CircularEaseOut,
        CircularEaseInOut,
        ExponentialEaseIn,
        ExponentialEaseOut,
        ExponentialEaseInOut,
        ElasticEaseIn,
        ElasticEaseOut,
        ElasticEaseInOut,
        BackEaseIn,
        BackEaseOut,
        BackEaseInOut,
        BounceEaseIn,
        BounceEaseOut,
        BounceEaseInOut,
    };

    // The curve's value at p. Linear, and any value outside the enumeration, give p unchanged.
    static float Interpolate(float p, Functions function) {
        const auto index = static_cast<std::uint32_t>(function);
        return index < kCurveCount ? curves_[index](p) : p;
    }

    // With t = currDuration / duration: start + (target - start) * Interpolate(t, easeType) while
    // t < 1, component-wise; target itself once t reaches 1 or is not a number (both durations 0).
    // A negative t goes to the curve as it is.
    static Engine::Vector3 Vector3Tween(Engine::Vector3 start, Engine::Vector3 target, float currDuration,
                                        float duration, Functions easeType);

    static float Linear(float k);

    // Each family: In speeds up from 0, Out slows down into 1, InOut does both, meeting at k = 0.5.
    struct Quadratic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Cubic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quartic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Quintic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Sinusoidal {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    // In and Out give exactly 0 at k = 0 and exactly 1 at k = 1.
    struct Exponential {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Circular {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    // Period 0.4, phase shift 0.1, amplitude 1. InOut has no end tests: it gives -1/2048 at 0 and
    // 1 + 1/2048 at 1.
    struct Elastic {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Back {
        // The overshoot, and the overshoot of InOut (s * 1.525).
        static constexpr float s = 1.70158f;
        static constexpr float s2 = s * 1.525f;

        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };
    struct Bounce {
        static float In(float k);
        static float Out(float k);
        static float InOut(float k);
    };

private:
    // The curves by enumeration value: Interpolate is one bounds test and one call, inlined into
    // its caller.
    static constexpr std::uint32_t kCurveCount = static_cast<std::uint32_t>(Functions::BounceEaseInOut) + 1;
    static float (*const curves_[kCurveCount])(float);
};

BASE_ENUM_NAMES(Easing::Functions, Linear, QuadraticEaseIn, QuadraticEaseOut, QuadraticEaseInOut, CubicEaseIn,
                CubicEaseOut, CubicEaseInOut, QuarticEaseIn, QuarticEaseOut, QuarticEaseInOut, QuinticEaseIn,
                QuinticEaseOut, QuinticEaseInOut, SineEaseIn, SineEaseOut, SineEaseInOut, CircularEaseIn,
                CircularEaseOut, CircularEaseInOut, ExponentialEaseIn, ExponentialEaseOut,
                ExponentialEaseInOut, ElasticEaseIn, ElasticEaseOut, ElasticEaseInOut, BackEaseIn,
                BackEaseOut, BackEaseInOut, BounceEaseIn, BounceEaseOut, BounceEaseInOut)
