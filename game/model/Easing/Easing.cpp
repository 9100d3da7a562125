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
constexpr float kBounce2Centre = 1.5f / 2.75f;
constexpr float kBounce3 = 2.5f / 2.75f;
constexpr float kBounce3Centre = 2.25f / 2.75f;
constexpr float kBounce4Centre = 2.625f / 2.75f;
constexpr float kBounceScale = 7.5625f;

// The bodies, inlined both into the public operations and into the dispatch of Interpolate.

inline float QuadraticIn(float k) {
    return k * k;
}
inline float QuadraticOut(float k) {
    return k * (2.0f - k);
}
inline float QuadraticInOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u;
    }
    const float v = u - 1.0f;
    return -0.5f * (v * (v - 2.0f) - 1.0f);
}

inline float CubicIn(float k) {
    return k * k * k;
}
inline float CubicOut(float k) {
    const float v = k - 1.0f;
    return v * v * v + 1.0f;
}
inline float CubicInOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v + 2.0f);
}

inline float QuarticIn(float k) {
    return k * k * k * k;
}
inline float QuarticOut(float k) {
    const float v = k - 1.0f;
    return 1.0f - v * v * v * v;
}
inline float QuarticInOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u;
    }
    const float v = u - 2.0f;
    return -0.5f * (v * v * v * v - 2.0f);
}

inline float QuinticIn(float k) {
    return k * k * k * k * k;
}
inline float QuinticOut(float k) {
    const float v = k - 1.0f;
    return v * v * v * v * v + 1.0f;
}
inline float QuinticInOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * u * u * u * u * u;
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * v * v * v + 2.0f);
}

inline float SinusoidalIn(float k) {
    return 1.0f - std::cos(k * kPi * 0.5f);
}
inline float SinusoidalOut(float k) {
    return std::sin(k * kPi * 0.5f);
}
inline float SinusoidalInOut(float k) {
    return 0.5f * (1.0f - std::cos(kPi * k));
}

inline float ExponentialIn(float k) {
    return k == 0.0f ? 0.0f : std::pow(1024.0f, k - 1.0f);
}
inline float ExponentialOut(float k) {
    return k == 1.0f ? 1.0f : 1.0f - std::pow(2.0f, -10.0f * k);
}
inline float ExponentialInOut(float k) {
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

inline float CircularIn(float k) {
    return 1.0f - std::sqrt(1.0f - k * k);
}
inline float CircularOut(float k) {
    const float v = k - 1.0f;
    return std::sqrt(1.0f - v * v);
}
inline float CircularInOut(float k) {
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return -0.5f * (std::sqrt(1.0f - u * u) - 1.0f);
    }
    const float v = u - 2.0f;
    return 0.5f * (std::sqrt(1.0f - v * v) + 1.0f);
}

// The sine of the elastic wave at x: the argument is (x - 0.1) times 2 pi, then divided by 0.4.
inline float ElasticWave(float x) {
    return std::sin((x - 0.1f) * kTwoPi / 0.4f);
}
inline float ElasticIn(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    const float v = k - 1.0f;
    return -(std::pow(2.0f, 10.0f * v) * ElasticWave(v));
}
inline float ElasticOut(float k) {
    if (k == 0.0f) {
        return 0.0f;
    }
    if (k == 1.0f) {
        return 1.0f;
    }
    return std::pow(2.0f, -10.0f * k) * ElasticWave(k) + 1.0f;
}
inline float ElasticInOut(float k) {
    const float u = k * 2.0f;
    const float v = u - 1.0f;
    if (u < 1.0f) {
        return -0.5f * std::pow(2.0f, 10.0f * v) * ElasticWave(v);
    }
    return std::pow(2.0f, -10.0f * v) * ElasticWave(v) * 0.5f + 1.0f;
}

inline float BackIn(float k) {
    constexpr float s = Easing::Back::s;
    return k * k * ((s + 1.0f) * k - s);
}
inline float BackOut(float k) {
    constexpr float s = Easing::Back::s;
    const float v = k - 1.0f;
    return v * v * ((s + 1.0f) * v + s) + 1.0f;
}
inline float BackInOut(float k) {
    constexpr float s2 = Easing::Back::s2;
    const float u = k * 2.0f;
    if (u < 1.0f) {
        return 0.5f * (u * u * ((s2 + 1.0f) * u - s2));
    }
    const float v = u - 2.0f;
    return 0.5f * (v * v * ((s2 + 1.0f) * v + s2) + 2.0f);
}

inline float BounceOut(float k) {
    if (k < kBounce1) {
        return kBounceScale * k * k;
    }
    if (k < kBounce2) {
        const float v = k - kBounce2Centre;
        return kBounceScale * v * v + 0.75f;
    }
    if (k < kBounce3) {
        const float v = k - kBounce3Centre;
        return kBounceScale * v * v + 0.9375f;
    }
    const float v = k - kBounce4Centre;
    return kBounceScale * v * v + 0.984375f;
}
inline float BounceIn(float k) {
    return 1.0f - BounceOut(1.0f - k);
}
inline float BounceInOut(float k) {
    if (k < 0.5f) {
        return BounceIn(k * 2.0f) * 0.5f;
    }
    return BounceOut(k * 2.0f - 1.0f) * 0.5f + 0.5f;
}

}  // namespace

float Easing::Interpolate(float p, Functions function) {
    switch (function) {
        case Functions::QuadraticEaseIn:
            return QuadraticIn(p);
        case Functions::QuadraticEaseOut:
            return QuadraticOut(p);
        case Functions::QuadraticEaseInOut:
            return QuadraticInOut(p);
        case Functions::CubicEaseIn:
            return CubicIn(p);
        case Functions::CubicEaseOut:
            return CubicOut(p);
        case Functions::CubicEaseInOut:
            return CubicInOut(p);
        case Functions::QuarticEaseIn:
            return QuarticIn(p);
        case Functions::QuarticEaseOut:
            return QuarticOut(p);
        case Functions::QuarticEaseInOut:
            return QuarticInOut(p);
        case Functions::QuinticEaseIn:
            return QuinticIn(p);
        case Functions::QuinticEaseOut:
            return QuinticOut(p);
        case Functions::QuinticEaseInOut:
            return QuinticInOut(p);
        case Functions::SineEaseIn:
            return SinusoidalIn(p);
        case Functions::SineEaseOut:
            return SinusoidalOut(p);
        case Functions::SineEaseInOut:
            return SinusoidalInOut(p);
        case Functions::CircularEaseIn:
            return CircularIn(p);
        case Functions::CircularEaseOut:
            return CircularOut(p);
        case Functions::CircularEaseInOut:
            return CircularInOut(p);
        case Functions::ExponentialEaseIn:
            return ExponentialIn(p);
        case Functions::ExponentialEaseOut:
            return ExponentialOut(p);
        case Functions::ExponentialEaseInOut:
            return ExponentialInOut(p);
        case Functions::ElasticEaseIn:
            return ElasticIn(p);
        case Functions::ElasticEaseOut:
            return ElasticOut(p);
        case Functions::ElasticEaseInOut:
            return ElasticInOut(p);
        case Functions::BackEaseIn:
            return BackIn(p);
        case Functions::BackEaseOut:
            return BackOut(p);
        case Functions::BackEaseInOut:
            return BackInOut(p);
        case Functions::BounceEaseIn:
            return BounceIn(p);
        case Functions::BounceEaseOut:
            return BounceOut(p);
        case Functions::BounceEaseInOut:
            return BounceInOut(p);
        case Functions::Linear:
            break;
    }
    return p;
}

Engine::Vector3 Easing::Vector3Tween(Engine::Vector3 start, Engine::Vector3 target, float currDuration,
                                     float duration, Functions easeType) {
    const float t = currDuration / duration;
    if (t < 1.0f) {
        return start + (target - start) * Interpolate(t, easeType);
    }
    return target;
}

float Easing::Linear(float k) {
    return k;
}

float Easing::Quadratic::In(float k) {
    return QuadraticIn(k);
}
float Easing::Quadratic::Out(float k) {
    return QuadraticOut(k);
}
float Easing::Quadratic::InOut(float k) {
    return QuadraticInOut(k);
}

float Easing::Cubic::In(float k) {
    return CubicIn(k);
}
float Easing::Cubic::Out(float k) {
    return CubicOut(k);
}
float Easing::Cubic::InOut(float k) {
    return CubicInOut(k);
}

float Easing::Quartic::In(float k) {
    return QuarticIn(k);
}
float Easing::Quartic::Out(float k) {
    return QuarticOut(k);
}
float Easing::Quartic::InOut(float k) {
    return QuarticInOut(k);
}

float Easing::Quintic::In(float k) {
    return QuinticIn(k);
}
float Easing::Quintic::Out(float k) {
    return QuinticOut(k);
}
float Easing::Quintic::InOut(float k) {
    return QuinticInOut(k);
}

float Easing::Sinusoidal::In(float k) {
    return SinusoidalIn(k);
}
float Easing::Sinusoidal::Out(float k) {
    return SinusoidalOut(k);
}
float Easing::Sinusoidal::InOut(float k) {
    return SinusoidalInOut(k);
}

float Easing::Exponential::In(float k) {
    return ExponentialIn(k);
}
float Easing::Exponential::Out(float k) {
    return ExponentialOut(k);
}
float Easing::Exponential::InOut(float k) {
    return ExponentialInOut(k);
}

float Easing::Circular::In(float k) {
    return CircularIn(k);
}
float Easing::Circular::Out(float k) {
    return CircularOut(k);
}
float Easing::Circular::InOut(float k) {
    return CircularInOut(k);
}

float Easing::Elastic::In(float k) {
    return ElasticIn(k);
}
float Easing::Elastic::Out(float k) {
    return ElasticOut(k);
}
float Easing::Elastic::InOut(float k) {
    return ElasticInOut(k);
}

float Easing::Back::In(float k) {
    return BackIn(k);
}
float Easing::Back::Out(float k) {
    return BackOut(k);
}
float Easing::Back::InOut(float k) {
    return BackInOut(k);
}

float Easing::Bounce::In(float k) {
    return BounceIn(k);
}
float Easing::Bounce::Out(float k) {
    return BounceOut(k);
}
float Easing::Bounce::InOut(float k) {
    return BounceInOut(k);
}
