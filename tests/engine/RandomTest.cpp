/*
 * Checks the two sources of random numbers: the shared Random stream, restarted by InitState, and
 * separate RandomGenerator objects with their own state. Bounds are tested by drawing thousands of
 * values, uniformity by counting draws, and repeatability by comparing sequences from equal and
 * different seeds. Tests that depend on particular values of the shared stream seed it first,
 * because each draw moves it on.
 */
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <vector>

#include "engine/Random.h"
#include "tests/support/TestSupport.h"

namespace {

using Engine::Random;
using Engine::RandomGenerator;

using RandomTest = TestSupport::SingletonTest;

TEST_F(RandomTest, RangesStayInsideTheirBounds) {
    Random::InitState(7);
    struct IntCase {
        int min, max;
    };
    // The span from INT_MIN to INT_MAX is 4294967295, more than an int can hold, so a width
    // computed as a plain int would overflow. 10..11 leaves 10 as the only result.
    for (IntCase c :
         {IntCase{0, 4}, IntCase{-3, 3}, IntCase{10, 11}, IntCase{INT_MIN, INT_MAX}, IntCase{0, INT_MAX}}) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max);
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.min);
            ASSERT_LT(v, c.max);  // the upper bound is never drawn
        }
    }
    EXPECT_EQ(Random::Range(5, 5), 5);  // an empty range gives its lower end
    EXPECT_EQ(Random::Range(5, 3), 5);

    struct FloatCase {
        float min, max;
    };
    // Float bounds may come in either order, and both ends are allowed results, unlike for
    // integers. 3..3 can only give 3.
    for (FloatCase c : {FloatCase{0, 1}, FloatCase{-2.5f, 2.5f}, FloatCase{3, 3}, FloatCase{2, -2}}) {
        const float lo = c.min < c.max ? c.min : c.max;
        const float hi = c.min < c.max ? c.max : c.min;
        for (int i = 0; i < 2000; ++i) {
            const float v = Random::Range(c.min, c.max);
            ASSERT_GE(v, lo);
            ASSERT_LE(v, hi);
        }
    }
    for (int i = 0; i < 2000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
    }
}

TEST_F(RandomTest, IntegerDrawsAreUniform) {
    Random::InitState(12345);
    std::array<int, 4> counts{};
    const int draws = 40000;
    for (int i = 0; i < draws; ++i) {
        ++counts[static_cast<std::size_t>(Random::Range(0, 4))];
    }
    for (int c : counts) {
        // The standard deviation of one count is sqrt(40000 * 1/4 * 3/4), about 87. The fixed seed
        // gives the same counts on every run.
        EXPECT_NEAR(c, draws / 4, 500);  // about 5 standard deviations
    }
}

TEST_F(RandomTest, SeedsRepeatTheirSequence) {
    auto draw = [] {
        std::vector<float> out;
        for (int i = 0; i < 20; ++i) {
            out.push_back(static_cast<float>(Random::Range(0, 1000)));
            out.push_back(Random::Range(0.0f, 10.0f));
        }
        return out;
    };
    Random::InitState(99);
    const auto first = draw();
    Random::InitState(99);
    EXPECT_EQ(draw(), first);
    Random::InitState(100);
    EXPECT_NE(draw(), first);

    RandomGenerator a(5);
    RandomGenerator b(5);
    RandomGenerator c(6);
    bool differs = false;
    for (int i = 0; i < 50; ++i) {
        const int x = a.Next(0, 1000);
        EXPECT_EQ(x, b.Next(0, 1000));
        // |= does not short-circuit, so c is drawn from in every round and stays in step with a
        // and b.
        differs |= x != c.Next(0, 1000);
    }
    EXPECT_TRUE(differs);
    // The separate generator is not the engine's stream.
    Random::InitState(5);
    RandomGenerator same(5);
    bool separate = false;
    for (int i = 0; i < 10; ++i) {
        // Both start from seed 5 and are asked for the same range, so a single difference in ten
        // pairs shows that their sequences differ.
        separate |= Random::Range(0, 1 << 30) != same.Next(0, 1 << 30);
    }
    EXPECT_TRUE(separate);
}

TEST_F(RandomTest, GeneratorRanges) {
    RandomGenerator g;  // seeded from the clock
    for (int i = 0; i < 2000; ++i) {
        const int n = g.Next(3);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, 3);
        const int k = g.Next();
        ASSERT_GE(k, 0);
        ASSERT_LT(k, INT_MAX);
        const double d = g.NextDouble();
        ASSERT_GE(d, 0.0);
        ASSERT_LT(d, 1.0);
    }
    EXPECT_EQ(g.Next(0), 0);
    EXPECT_EQ(g.Next(-5), 0);
    EXPECT_EQ(g.Next(4, 4), 4);
}

}  // namespace
