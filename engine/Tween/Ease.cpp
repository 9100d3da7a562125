/*
 * Maps linear progress k in [0, 1] to eased progress with one closed formula per curve. The power
 * and bounce curves share helpers, while the others are written out in the switch. An Out curve is
 * its In curve turned by half a turn, 1 - f(1 - k), and an InOut curve joins two half-size pieces
 * that meet at 0.5. Back and Elastic curves leave [0, 1] on the way, so callers must accept values
 * outside it.
 */
#include "engine/Tween/Ease.h"

#include <cmath>
#include <numbers>

namespace Engine {

namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kBack = 1.70158f;             // overshoot of the Back curves
constexpr float kBackInOut = kBack * 1.525f;  // the same, for the two halves of InOut
// A factor on the sine's argument: with 10k inside, one full wave takes 0.3 of k.
constexpr float kElasticPeriod = 2.0f * kPi / 3.0f;
// With 20k inside, one full wave takes 0.225 of k.
constexpr float kElasticInOutPeriod = 2.0f * kPi / 4.5f;

float Power(float k, int n) {
    float r = 1.0f;
    for (int i = 0; i < n; ++i) {
        r *= k;
    }
    return r;
}

float PowerIn(float k, int n) {
    return Power(k, n);
}
float PowerOut(float k, int n) {
    return 1.0f - Power(1.0f - k, n);
}
// The factor 2^(n-1) makes the halves meet: for n = 2 and k = 0.5 the first gives 2 * 0.25 = 0.5,
// and the second 1 - 1 * 0.5 = 0.5.
float PowerInOut(float k, int n) {
    return k < 0.5f ? Power(2.0f, n - 1) * Power(k, n) : 1.0f - Power(-2.0f * k + 2.0f, n) * 0.5f;
}

// Four parabolas of the same steepness. As n is d squared, the first reaches 1 at k = 1/d. Each
// later one is shifted to its own lowest point (0.75, 0.9375, 0.984375) and touches 1 at both
// ends, so the pieces join without a jump.
float BounceOut(float k) {
    constexpr float n = 7.5625f;
    constexpr float d = 2.75f;
    if (k < 1.0f / d) {
        return n * k * k;
    }
    if (k < 2.0f / d) {
        k -= 1.5f / d;
        return n * k * k + 0.75f;
    }
    if (k < 2.5f / d) {
        k -= 2.25f / d;
        return n * k * k + 0.9375f;
    }
    k -= 2.625f / d;
    return n * k * k + 0.984375f;
}

}  // namespace

float EaseCurve(Ease ease, float k) {
    // The ends are exact for every curve, whatever the rounding of the formulas below gives there.
    if (k == 0.0f || k == 1.0f) {
        // Without this InExpo, for example, would start at 2^-10, about 0.001, instead of 0.
        return k;
    }
    switch (ease) {
        case Ease::Linear:
            return k;
        case Ease::InQuad:
            return PowerIn(k, 2);
        case Ease::OutQuad:
            return PowerOut(k, 2);
        case Ease::InOutQuad:
            return PowerInOut(k, 2);
        case Ease::InCubic:
            return PowerIn(k, 3);
        case Ease::OutCubic:
            return PowerOut(k, 3);
        case Ease::InOutCubic:
            return PowerInOut(k, 3);
        case Ease::InQuart:
            return PowerIn(k, 4);
        case Ease::OutQuart:
            return PowerOut(k, 4);
        case Ease::InOutQuart:
            return PowerInOut(k, 4);
        case Ease::InQuint:
            return PowerIn(k, 5);
        case Ease::OutQuint:
            return PowerOut(k, 5);
        case Ease::InOutQuint:
            return PowerInOut(k, 5);
        case Ease::InSine:
            return 1.0f - std::cos(k * kPi * 0.5f);
        case Ease::OutSine:
            return std::sin(k * kPi * 0.5f);
        case Ease::InOutSine:
            return -(std::cos(kPi * k) - 1.0f) * 0.5f;
        case Ease::InExpo:
            return std::exp2(10.0f * k - 10.0f);
        case Ease::OutExpo:
            return 1.0f - std::exp2(-10.0f * k);
        case Ease::InOutExpo:
            return k < 0.5f ? std::exp2(20.0f * k - 10.0f) * 0.5f
                            : (2.0f - std::exp2(-20.0f * k + 10.0f)) * 0.5f;
        case Ease::InCirc:
            // A quarter circle; k beyond 1 would put a negative number under the root.
            return 1.0f - std::sqrt(1.0f - k * k);
        case Ease::OutCirc:
            return std::sqrt(1.0f - (k - 1.0f) * (k - 1.0f));
        case Ease::InOutCirc:
            return k < 0.5f ? (1.0f - std::sqrt(1.0f - 4.0f * k * k)) * 0.5f
                            : (std::sqrt(1.0f - (2.0f - 2.0f * k) * (2.0f - 2.0f * k)) + 1.0f) * 0.5f;
        case Ease::InBack:
            // The squared term wins early on, so the curve dips to about -0.1 near k = 0.42 before
            // it rises to 1.
            return (kBack + 1.0f) * k * k * k - kBack * k * k;
        case Ease::OutBack: {
            const float v = k - 1.0f;
            return 1.0f + (kBack + 1.0f) * v * v * v + kBack * v * v;
        }
        case Ease::InOutBack: {
            const float u = 2.0f * k;
            if (k < 0.5f) {
                return u * u * ((kBackInOut + 1.0f) * u - kBackInOut) * 0.5f;
            }
            // v runs from -1 to 0 over the second half; at -1 the bracket gives 1, so this half
            // starts at 0.5.
            const float v = u - 2.0f;
            return (v * v * ((kBackInOut + 1.0f) * v + kBackInOut) + 2.0f) * 0.5f;
        }
        case Ease::InElastic:
            // The offset 10.75 puts the sine at -1 for k = 1, so the negated product ends at 1.
            return -std::exp2(10.0f * k - 10.0f) * std::sin((10.0f * k - 10.75f) * kElasticPeriod);
        case Ease::OutElastic:
            return std::exp2(-10.0f * k) * std::sin((10.0f * k - 0.75f) * kElasticPeriod) + 1.0f;
        case Ease::InOutElastic:
            // At k = 0.5 the sine is -1 and both powers are 1, so both branches give 0.5.
            return k < 0.5f ? -(std::exp2(20.0f * k - 10.0f) *
                                std::sin((20.0f * k - 11.125f) * kElasticInOutPeriod)) *
                                  0.5f
                            : std::exp2(-20.0f * k + 10.0f) *
                                      std::sin((20.0f * k - 11.125f) * kElasticInOutPeriod) * 0.5f +
                                  1.0f;
        case Ease::InBounce:
            return 1.0f - BounceOut(1.0f - k);
        case Ease::OutBounce:
            return BounceOut(k);
        case Ease::InOutBounce:
            // Each half runs a full bounce at double speed and half height, the first one
            // mirrored.
            return k < 0.5f ? (1.0f - BounceOut(1.0f - 2.0f * k)) * 0.5f
                            : (1.0f + BounceOut(2.0f * k - 1.0f)) * 0.5f;
    }
    // A value without a case above behaves like Linear.
    return k;
}

}  // namespace Engine
