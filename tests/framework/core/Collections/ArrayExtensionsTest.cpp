/*
 * Checks an in-place shuffle on vectors and fixed arrays: it keeps the elements, leaves lengths
 * zero and one alone, gives each order about equally often and does not repeat itself between
 * calls. Results are random, so the tests compare sorted contents or counts within wide limits
 * instead of a fixed order.
 */
#include "framework/core/Collections/ArrayExtensions.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <map>
#include <numeric>
#include <string>
#include <vector>

namespace {

using Corvane::Framework::Core::Collections::ArrayExtensions;

TEST(ArrayExtensionsTest, ShuffleKeepsTheElements) {
    std::vector<int> values(100);
    std::iota(values.begin(), values.end(), 0);
    ArrayExtensions::Shuffle(values);
    std::vector<int> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    std::vector<int> expected(100);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(sorted, expected);

    std::array<std::string, 3> words{"a", "b", "c"};
    ArrayExtensions::Shuffle(words);
    std::sort(words.begin(), words.end());
    EXPECT_EQ(words, (std::array<std::string, 3>{"a", "b", "c"}));
}

TEST(ArrayExtensionsTest, ShortArraysStayUnchanged) {
    std::vector<int> empty;
    ArrayExtensions::Shuffle(empty);
    EXPECT_TRUE(empty.empty());
    std::vector<int> one{42};
    ArrayExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{42});
}

TEST(ArrayExtensionsTest, EveryOrderIsEquallyLikely) {
    // 6000 shuffles of three elements: each of the six orders is expected 1000 times, with a
    // standard deviation near 29. A biased or cyclic-only shuffle misses this by far.
    std::map<std::vector<int>, int> counts;
    for (int i = 0; i < 6000; ++i) {
        std::vector<int> v{0, 1, 2};
        ArrayExtensions::Shuffle(v);
        ++counts[v];
    }
    ASSERT_EQ(counts.size(), 6u);
    for (const auto& [order, count] : counts) {
        // The limits lie 200 away from the expected 1000, nearly seven standard deviations, so a
        // fair shuffle practically never fails here.
        EXPECT_GT(count, 800);
        EXPECT_LT(count, 1200);
    }
}

TEST(ArrayExtensionsTest, BackToBackShufflesUseFreshSeeds) {
    std::vector<int> first(20);
    std::iota(first.begin(), first.end(), 0);
    std::vector<int> second = first;
    ArrayExtensions::Shuffle(first);
    ArrayExtensions::Shuffle(second);
    // Two independent shuffles of 20 elements agree about once in 2.4e18 runs (20!), so equality
    // would mean that both calls drew the same random sequence.
    EXPECT_NE(first, second);
}

}  // namespace
