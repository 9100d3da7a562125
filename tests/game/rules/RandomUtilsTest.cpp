/*
 * Checks the random helpers by their statistics, by repeatability and at their edges. Weighted
 * draws, picks and signs follow the engine's generator, seeded through InitState, while Shuffle
 * has a seed of its own set through SeedShuffle. Each test therefore seeds the source it relies on
 * before it draws.
 */
#include "game/rules/RandomUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <set>
#include <vector>

#include "engine/Random.h"
#include "tests/support/TestSupport.h"

namespace {

using ::testing::UnorderedElementsAreArray;

class RandomUtilsTest : public TestSupport::SingletonTest {};

TEST_F(RandomUtilsTest, AWeightedDrawFollowsTheWeightsAndFallsBackToTheLastIndex) {
    // A fixed seed makes the counts the same on each run, so the tolerances below cannot fail by
    // chance.
    Engine::Random::InitState(12345);
    std::vector<int> counts(3, 0);
    constexpr int kDraws = 8000;
    for (int i = 0; i < kDraws; ++i) {
        const int index = RandomUtils::WeightedRandom({1.0f, 3.0f, 0.0f});
        ASSERT_GE(index, 0);
        ASSERT_LT(index, 3);
        ++counts[static_cast<std::size_t>(index)];
    }
    // About a quarter and three quarters; a weight of 0 only at the draw of the total itself.
    EXPECT_NEAR(counts[0], kDraws / 4, kDraws / 20);
    // The tolerance is 8000 / 20 = 400 draws, so this count may lie from 5600 to 6400.
    EXPECT_NEAR(counts[1], 3 * kDraws / 4, kDraws / 20);
    EXPECT_LE(counts[2], 2);

    for (int i = 0; i < 100; ++i) {
        EXPECT_EQ(RandomUtils::WeightedRandom({0.0f, 0.0f, 0.0f}), 2) << "all weights 0: the last index";
        EXPECT_EQ(RandomUtils::WeightedRandom({5.0f}), 0);
    }
    // -1 is not a usable index, so a caller with a possibly empty list has to check for it.
    EXPECT_EQ(RandomUtils::WeightedRandom({}), -1);
}

TEST_F(RandomUtilsTest, TheSameEngineSeedRepeatsTheDraws) {
    const auto draws = [] {
        std::vector<int> out;
        for (int i = 0; i < 50; ++i) {
            out.push_back(RandomUtils::WeightedRandom({0.5f, 0.5f, 1.0f, 2.0f}));
            out.push_back(RandomUtils::RandomFrom(std::vector<int>{10, 20, 30}));
            out.push_back(RandomUtils::RandomSign());
        }
        return out;
    };
    Engine::Random::InitState(7);
    const std::vector<int> first = draws();
    Engine::Random::InitState(7);
    EXPECT_EQ(draws(), first);
    std::set<int> signs;
    // Each round pushes three values and the sign is the third, hence indices 2, 5, 8 and so on.
    for (std::size_t i = 2; i < first.size(); i += 3) {
        signs.insert(first[i]);
    }
    EXPECT_EQ(signs, (std::set<int>{-1, 1}));
    EXPECT_THROW((void)RandomUtils::RandomFrom(std::vector<int>{}), std::out_of_range);
}

TEST_F(RandomUtilsTest, AShuffleIsAPermutationThatASeedRepeats) {
    std::vector<int> sorted(20);
    std::iota(sorted.begin(), sorted.end(), 0);

    RandomUtils::SeedShuffle(99);
    std::vector<int> a = sorted;
    RandomUtils::Shuffle(a);
    std::vector<int> b = sorted;
    RandomUtils::Shuffle(b);
    EXPECT_EQ(a, b) << "each shuffle starts from the seed";
    EXPECT_NE(a, sorted);
    EXPECT_THAT(a, UnorderedElementsAreArray(sorted));

    // Every order of three elements comes up from the clock-seeded generators.
    RandomUtils::SeedShuffle(std::nullopt);
    std::set<std::vector<int>> orders;
    // Three elements have 3! = 6 orders; the loop stops once all are seen and gives up after 600
    // shuffles.
    for (int i = 0; i < 600 && orders.size() < 6; ++i) {
        std::vector<int> small{1, 2, 3};
        RandomUtils::Shuffle(small);
        orders.insert(small);
    }
    EXPECT_EQ(orders.size(), 6u);

    // Empty and single-element lists have nothing to swap and must come through unchanged.
    std::vector<int> none;
    RandomUtils::Shuffle(none);
    std::vector<int> one{4};
    RandomUtils::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{4});
}

}  // namespace
