/*
 * Compares the single-precision easing curves with a second evaluation of the same formulas in
 * double precision. A table pairs each enumeration value with its curve, and the tests loop over
 * that table and a shared list of sample points, taking the expected number from Reference. Other
 * tests pin down what a tolerance would hide: exact ends, the branch taken at a Bounce breakpoint,
 * and bit-equal dispatch through Interpolate. The last one covers moving between two vectors by
 * elapsed time. A new curve needs a case in Reference, a row in Curves and a new count in the
 * first test.
 */
#include "game/model/Easing/Easing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "base/EnumNames.h"

namespace {

using F = Easing::Functions;

// The formula table evaluated in double precision, written apart from the curves under test.
double Pow2(double x) {
    return std::exp2(x);
}
// A sine of period 0.4 shifted by a quarter of that period, so x = 0 gives sin(-pi / 2) = -1.
double ElasticSine(double x) {
    return std::sin((x - 0.1) * 2.0 * std::numbers::pi / 0.4);
}
// Four parabolas joined at 1 / d, 2 / d and 2.5 / d. As 7.5625 is 2.75 squared, the first reaches
// exactly 1 at k = 1 / d. Each later one is centred on the middle of its interval, where it is
// lowest: 0.75, 0.9375 and 0.984375.
double BounceOutRef(double k) {
    const double d = 2.75;
    if (k < 1.0 / d) {
        return 7.5625 * k * k;
    }
    if (k < 2.0 / d) {
        // For k = 0.5 this is (1.375 - 1.5)^2 + 0.75 = 0.765625, with the distance measured in
        // units of 1 / d.
        return 7.5625 * std::pow(k - 1.5 / d, 2) + 0.75;
    }
    if (k < 2.5 / d) {
        return 7.5625 * std::pow(k - 2.25 / d, 2) + 0.9375;
    }
    return 7.5625 * std::pow(k - 2.625 / d, 2) + 0.984375;
}

double Reference(F f, double k) {
    const double s = 1.70158;
    // The in-out form of Back uses this larger constant, about 2.5949, where the other two forms
    // use s.
    const double s2 = 1.70158 * 1.525;
    // Runs from 0 to 2 as k runs from 0 to 1, so u < 1 selects the first half. At k = 0.5 the
    // second half is used, and the two halves join there.
    const double u = 2.0 * k;
    switch (f) {
        case F::Linear:
            return k;
        case F::QuadraticEaseIn:
            return std::pow(k, 2);
        case F::QuadraticEaseOut:
            return k * (2.0 - k);
        case F::QuadraticEaseInOut:
            // For k = 0.75, u is 1.5 and the second half gives -0.5 * (0.5 * -1.5 - 1) = 0.875.
            return u < 1 ? 0.5 * std::pow(u, 2) : -0.5 * ((u - 1) * (u - 3) - 1);
        case F::CubicEaseIn:
            return std::pow(k, 3);
        case F::CubicEaseOut:
            return std::pow(k - 1, 3) + 1;
        case F::CubicEaseInOut:
            return u < 1 ? 0.5 * std::pow(u, 3) : 0.5 * (std::pow(u - 2, 3) + 2);
        case F::QuarticEaseIn:
            return std::pow(k, 4);
        case F::QuarticEaseOut:
            // An even power of k - 1 is positive, so it is subtracted from 1. The odd powers of
            // the cubic and quintic forms are negative below k = 1 and are added instead.
            return 1 - std::pow(k - 1, 4);
        case F::QuarticEaseInOut:
            return u < 1 ? 0.5 * std::pow(u, 4) : -0.5 * (std::pow(u - 2, 4) - 2);
        case F::QuinticEaseIn:
            return std::pow(k, 5);
        case F::QuinticEaseOut:
            return std::pow(k - 1, 5) + 1;
        case F::QuinticEaseInOut:
            return u < 1 ? 0.5 * std::pow(u, 5) : 0.5 * (std::pow(u - 2, 5) + 2);
        case F::SineEaseIn:
            return 1 - std::cos(k * std::numbers::pi / 2);
        case F::SineEaseOut:
            return std::sin(k * std::numbers::pi / 2);
        case F::SineEaseInOut:
            return 0.5 * (1 - std::cos(std::numbers::pi * k));
        case F::CircularEaseIn:
            return 1 - std::sqrt(1 - k * k);
        case F::CircularEaseOut:
            return std::sqrt(1 - (k - 1) * (k - 1));
        case F::CircularEaseInOut:
            return u < 1 ? -0.5 * (std::sqrt(1 - u * u) - 1) : 0.5 * (std::sqrt(1 - (u - 2) * (u - 2)) + 1);
        case F::ExponentialEaseIn:
            // Without the test, k = 0 would give 2^-10 = 0.0009765625. The other end needs none,
            // as 2^0 is already 1.
            return k == 0 ? 0 : Pow2(10 * (k - 1));
        case F::ExponentialEaseOut:
            return k == 1 ? 1 : 1 - Pow2(-10 * k);
        case F::ExponentialEaseInOut:
            // The halves alone would miss both ends by 0.5 * 2^-10.
            if (k == 0 || k == 1) {
                return k;
            }
            return u < 1 ? 0.5 * Pow2(10 * (u - 1)) : 0.5 * (2 - Pow2(-10 * (u - 1)));
        case F::ElasticEaseIn:
            if (k == 0 || k == 1) {
                return k;
            }
            // The factor grows from about 1 / 1024 near k = 0 to 1 at the end, so the swings
            // become larger as the curve nears its target.
            return -Pow2(10 * (k - 1)) * ElasticSine(k - 1);
        case F::ElasticEaseOut:
            if (k == 0 || k == 1) {
                return k;
            }
            return Pow2(-10 * k) * ElasticSine(k) + 1;
        case F::ElasticEaseInOut:
            // This form has no test for the ends, unlike the two above. At k = 0 the sine is
            // sin(-5.5 pi) = 1, and at k = 1 it is sin(4.5 pi) = 1, so the curve starts just below
            // 0 and finishes just above 1.
            return u < 1 ? -0.5 * Pow2(10 * (u - 1)) * ElasticSine(u - 1)
                         : 0.5 * Pow2(-10 * (u - 1)) * ElasticSine(u - 1) + 1;
        case F::BackEaseIn:
            // Negative while (s + 1) * k is below s, which is up to k of about 0.63.
            return k * k * ((s + 1) * k - s);
        case F::BackEaseOut:
            return (k - 1) * (k - 1) * ((s + 1) * (k - 1) + s) + 1;
        case F::BackEaseInOut:
            return u < 1 ? 0.5 * u * u * ((s2 + 1) * u - s2)
                         : 0.5 * ((u - 2) * (u - 2) * ((s2 + 1) * (u - 2) + s2) + 2);
        case F::BounceEaseIn:
            // The Out curve turned around in both directions: k = 0.5 gives 1 - 0.765625 =
            // 0.234375.
            return 1 - BounceOutRef(1 - k);
        case F::BounceEaseOut:
            return BounceOutRef(k);
        case F::BounceEaseInOut:
            // The In curve squeezed into the first half and the Out curve into the second. For k =
            // 0.25 this is 0.5 * (1 - 0.765625) = 0.1171875.
            return k < 0.5 ? 0.5 * (1 - BounceOutRef(1 - 2 * k)) : 0.5 * BounceOutRef(2 * k - 1) + 0.5;
    }
    // Reached by a value without a case. EXPECT_NEAR fails on NaN, so a missing formula cannot
    // pass unnoticed.
    return std::numeric_limits<double>::quiet_NaN();
}

// Every family operation, by the enumeration value that Interpolate maps to it.
struct Curve {
    F function;
    float (*op)(float);
};
// Built on the first call and kept for later ones. Row order does not matter to the tests, because
// each row carries its own enumeration value.
const std::vector<Curve>& Curves() {
    static const std::vector<Curve> curves{
        {F::Linear, Easing::Linear},
        {F::QuadraticEaseIn, Easing::Quadratic::In},
        {F::QuadraticEaseOut, Easing::Quadratic::Out},
        {F::QuadraticEaseInOut, Easing::Quadratic::InOut},
        {F::CubicEaseIn, Easing::Cubic::In},
        {F::CubicEaseOut, Easing::Cubic::Out},
        {F::CubicEaseInOut, Easing::Cubic::InOut},
        {F::QuarticEaseIn, Easing::Quartic::In},
        {F::QuarticEaseOut, Easing::Quartic::Out},
        {F::QuarticEaseInOut, Easing::Quartic::InOut},
        {F::QuinticEaseIn, Easing::Quintic::In},
        {F::QuinticEaseOut, Easing::Quintic::Out},
        {F::QuinticEaseInOut, Easing::Quintic::InOut},
        {F::SineEaseIn, Easing::Sinusoidal::In},
        {F::SineEaseOut, Easing::Sinusoidal::Out},
        {F::SineEaseInOut, Easing::Sinusoidal::InOut},
        {F::CircularEaseIn, Easing::Circular::In},
        {F::CircularEaseOut, Easing::Circular::Out},
        {F::CircularEaseInOut, Easing::Circular::InOut},
        {F::ExponentialEaseIn, Easing::Exponential::In},
        {F::ExponentialEaseOut, Easing::Exponential::Out},
        {F::ExponentialEaseInOut, Easing::Exponential::InOut},
        {F::ElasticEaseIn, Easing::Elastic::In},
        {F::ElasticEaseOut, Easing::Elastic::Out},
        {F::ElasticEaseInOut, Easing::Elastic::InOut},
        {F::BackEaseIn, Easing::Back::In},
        {F::BackEaseOut, Easing::Back::Out},
        {F::BackEaseInOut, Easing::Back::InOut},
        {F::BounceEaseIn, Easing::Bounce::In},
        {F::BounceEaseOut, Easing::Bounce::Out},
        {F::BounceEaseInOut, Easing::Bounce::InOut},
    };
    return curves;
}

// Points inside 0 to 1 on both sides of every branch, the Bounce breakpoints among them, and a few
// outside where the curve is defined.
const std::vector<float>& Points() {
    // A breakpoint rounded to float can fall on either side of its double counterpart in
    // BounceOutRef. That does no harm to the comparison, since the parabolas on both sides are at
    // 1 there.
    static const std::vector<float> points{0.0f,         0.05f, 0.1f,  0.25f, 1.0f / 2.75f, 0.4f,
                                           0.49f,        0.5f,  0.51f, 0.6f,  2.0f / 2.75f, 0.75f,
                                           2.5f / 2.75f, 0.9f,  0.99f, 1.0f};
    return points;
}

TEST(EasingTest, EveryCurveFollowsTheFormulaTable) {
    // A dropped row would merely be skipped by the loops, so the count is checked first.
    ASSERT_EQ(Curves().size(), 31u);
    for (const Curve& curve : Curves()) {
        for (const float k : Points()) {
            const double expected = Reference(curve.function, k);
            EXPECT_NEAR(curve.op(k), expected, 1e-6) << Base::EnumName(curve.function) << " at " << k;
        }
    }
}

TEST(EasingTest, CurvesAreNotClampedOutsideZeroToOne) {
    // Circular is left out (square roots of negative numbers), and so is Elastic, whose sine
    // argument carries the rounding of single-precision pi, amplified there by 2^(10 v).
    for (const Curve& curve : Curves()) {
        // The range tests rely on the In, Out and InOut values of a family standing next to each
        // other in the enumeration.
        if ((curve.function >= F::CircularEaseIn && curve.function <= F::CircularEaseInOut) ||
            (curve.function >= F::ElasticEaseIn && curve.function <= F::ElasticEaseInOut)) {
            continue;
        }
        for (const float k : {-0.5f, -0.1f, 1.1f, 1.5f, 2.0f}) {
            const double expected = Reference(curve.function, k);
            // The tolerance is absolute up to 1 and relative beyond it. Exponential In at 2 is
            // 2^10 = 1024, so about 0.001 is allowed there.
            EXPECT_NEAR(curve.op(k), expected, 1e-6 * std::max(1.0, std::abs(expected)))
                << Base::EnumName(curve.function) << " at " << k;
        }
    }
    // A clamped input would give 1 here and 0 on the next line.
    EXPECT_EQ(Easing::Quadratic::In(2.0f), 4.0f);
    EXPECT_EQ(Easing::Linear(-3.5f), -3.5f);
}

TEST(EasingTest, InterpolateDispatchesToTheFamilyOfEachValue) {
    for (const Curve& curve : Curves()) {
        for (const float k : Points()) {
            // Both results are kept in variables so that their bytes can be compared; == would
            // take 0 and -0 as equal.
            const float direct = curve.op(k);
            const float dispatched = Easing::Interpolate(k, curve.function);
            // Bit for bit, not merely close: the same operation must run.
            EXPECT_EQ(std::memcmp(&direct, &dispatched, sizeof direct), 0)
                << Base::EnumName(curve.function) << " at " << k;
        }
    }
    // The loop shows only that the two paths agree, so one known value is checked as well.
    EXPECT_EQ(Easing::Interpolate(0.5f, F::QuadraticEaseIn), 0.25f);
}

TEST(EasingTest, InterpolateGivesPForLinearAndValuesOutsideTheEnumeration) {
    // Negative and very large values have to reach the fallback too, which a dispatch indexing a
    // table by the value would need to check for.
    for (const int value : {0, 31, 32, -1, 1000, std::numeric_limits<int>::min()}) {
        // Two of the inputs lie outside 0 to 1, so the fallback must not clamp either.
        for (const float p : {0.3f, -2.0f, 7.25f}) {
            EXPECT_EQ(Easing::Interpolate(p, static_cast<F>(value)), p) << value;
        }
    }
}

TEST(EasingTest, EndsAreZeroAndOneExceptElasticInOut) {
    for (const Curve& curve : Curves()) {
        if (curve.function == F::ElasticEaseInOut) {
            continue;
        }
        // Near, not equal, because curves that go through a sine or cosine of a rounded pi can
        // miss the end by a rounding.
        EXPECT_NEAR(curve.op(0.0f), 0.0f, 1e-6) << Base::EnumName(curve.function);
        EXPECT_NEAR(curve.op(1.0f), 1.0f, 1e-6) << Base::EnumName(curve.function);
    }
    // The miss is half of 2^-10, or 1 / 2048, below 0 at the start and above 1 at the finish. Both
    // values are exact in single precision, so they can be compared with ==.
    EXPECT_EQ(Easing::Elastic::InOut(0.0f), -0.00048828125f);
    EXPECT_EQ(Easing::Elastic::InOut(1.0f), 1.00048828125f);
}

TEST(EasingTest, ExactValuesTheCurvesPromise) {
    // The end tests of Exponential and Elastic give the ends exactly, not 1024^-1 and the like.
    EXPECT_EQ(Easing::Exponential::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Exponential::InOut(0.0f), 0.0f);
    EXPECT_EQ(Easing::Exponential::InOut(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::In(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::In(1.0f), 1.0f);
    EXPECT_EQ(Easing::Elastic::Out(0.0f), 0.0f);
    EXPECT_EQ(Easing::Elastic::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Bounce::Out(1.0f), 1.0f);
    EXPECT_EQ(Easing::Back::s, 1.70158f);
    EXPECT_EQ(Easing::Back::s2, 2.5949094f);
}

TEST(EasingTest, OvershootingCurvesLeaveZeroToOne) {
    // The starting values are chosen so that a curve staying within 0 to 1 would fail the checks
    // after the loop.
    float backMin = 1.0f;
    float backOutMax = 0.0f;
    float elasticInMin = 0.0f;
    float elasticOutMax = 1.0f;
    // Samples 0.01 to 0.99; the ends are left out because no overshoot occurs there.
    for (int i = 1; i < 100; ++i) {
        const float k = static_cast<float>(i) / 100.0f;
        backMin = std::min(backMin, Easing::Back::In(k));
        backOutMax = std::max(backOutMax, Easing::Back::Out(k));
        elasticInMin = std::min(elasticInMin, Easing::Elastic::In(k));
        elasticOutMax = std::max(elasticOutMax, Easing::Elastic::Out(k));
    }
    EXPECT_NEAR(backMin, -0.1f, 0.005f);
    // The slope of k^2 * ((s + 1) * k - s) is zero at k = 2s / (3 * (s + 1)), about 0.42, where
    // the curve is about -0.1.
    EXPECT_NEAR(Easing::Back::In(0.42f), backMin, 0.001f);
    EXPECT_GT(backOutMax, 1.05f);
    EXPECT_LT(elasticInMin, -0.1f);
    EXPECT_GT(elasticOutMax, 1.1f);
}

TEST(EasingTest, BounceOutTakesTheLaterBranchAtEachBreakpoint) {
    // The parabolas meet at 1 at each breakpoint; in single precision only the one at 2 / 2.75 tells
    // the branches apart: the earlier branch gives 1, the later one 0.99999994.
    EXPECT_EQ(Easing::Bounce::Out(2.0f / 2.75f), 0.99999994f);
    EXPECT_EQ(Easing::Bounce::Out(1.0f / 2.75f), 1.0f);
    EXPECT_EQ(Easing::Bounce::Out(2.5f / 2.75f), 1.0f);
    // nextafter moves by a single float, so a branch that is wrong only very close to a breakpoint
    // would still show.
    for (const float breakpoint : {1.0f / 2.75f, 2.0f / 2.75f, 2.5f / 2.75f}) {
        // Just before, still on the rising parabola; just after, on the next one going down.
        EXPECT_LT(Easing::Bounce::Out(std::nextafter(breakpoint, 0.0f)), 1.0f) << breakpoint;
        EXPECT_LT(Easing::Bounce::Out(std::nextafter(breakpoint, 1.0f)), 1.0f) << breakpoint;
    }
}

// One call of the tween. The result is compared with ==, so expected has to be computed with the
// same operations, in the same order, as the tween uses.
struct TweenCase {
    const char* name;
    float currDuration;
    float duration;
    F ease;
    Engine::Vector3 expected;
};

TEST(EasingTest, Vector3Tween) {
    // z: the difference rounds, so start + (target - start) * 1 misses the target.
    const Engine::Vector3 start(0.1f, -2.0f, -1.0e8f);
    const Engine::Vector3 target(0.7f, 3.0f, 1.0f);
    // In z, 1 + 1.0e8 rounds to 1.0e8, because floats of that size are 8 apart. Adding the
    // difference back to start therefore gives 0 instead of 1.
    const Engine::Vector3 diff = target - start;
    // The factor is the curve at currDuration / duration: 0.5 / 2 = 0.25 squares to 0.0625, and
    // -0.5 squares to 0.25, which moves forward. From the end on, the ease no longer matters, nor
    // may a zero duration lead to a division. A NaN time must give the target as well: NaN < 1 is
    // false, so running the curve only while currDuration < duration passes, but returning early
    // only on currDuration >= duration would not.
    const TweenCase cases[] = {
        {"halfway linear", 1.0f, 2.0f, F::Linear, start + diff * 0.5f},
        {"quarter through quadratic in", 0.5f, 2.0f, F::QuadraticEaseIn, start + diff * 0.0625f},
        {"negative time goes to the curve", -1.0f, 2.0f, F::QuadraticEaseIn, start + diff * 0.25f},
        {"negative time linear extrapolates", -1.0f, 2.0f, F::Linear, start - diff * 0.5f},
        {"just before the end", 1.999f, 2.0f, F::Linear, start + diff * (1.999f / 2.0f)},
        {"at the end", 2.0f, 2.0f, F::BackEaseOut, target},
        {"past the end", 3.0f, 2.0f, F::ElasticEaseInOut, target},
        {"both durations zero", 0.0f, 0.0f, F::Linear, target},
        {"zero duration after start", 0.5f, 0.0f, F::CubicEaseIn, target},
        {"not a number", std::numeric_limits<float>::quiet_NaN(), 1.0f, F::Linear, target},
    };
    for (const TweenCase& c : cases) {
        const Engine::Vector3 v = Easing::Vector3Tween(start, target, c.currDuration, c.duration, c.ease);
        // Exact: the end must be the target itself, not start + diff * 1 (which rounds differently).
        EXPECT_EQ(v, c.expected) << c.name << ": " << v.x << " " << v.y << " " << v.z;
    }
    // Why the end is the target itself.
    EXPECT_NE(start + diff * 1.0f, target);
}

}  // namespace
