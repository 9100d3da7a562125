#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "engine/Random.h"

// The random draws of the piece generation. WeightedRandom, RandomFrom and RandomSign use the
// engine's generator (Engine::Random::InitState makes them repeat); Shuffle uses a general-purpose
// generator of its own, made for each call and seeded from the clock, or from the seed set with
// SeedShuffle.
class RandomUtils {
public:
    // An index drawn by weight: r uniform in [0, sum of the weights] (both ends included), the
    // first index whose running sum is above r; the last index when none is (r equal to the sum,
    // all weights 0). -1 for an empty list.
    static int WeightedRandom(const std::vector<float>& weights);

    // Fisher-Yates in place: while n > 1, k uniform in [0, n - 1], n decreases, the elements at k
    // and n swap.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        Engine::RandomGenerator generator = ShuffleGenerator();
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = generator.Next(n);
            --n;
            std::swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }

    // A uniformly drawn element; throws std::out_of_range for an empty list.
    template <class T>
    static const T& RandomFrom(const std::vector<T>& list) {
        if (list.empty()) {
            throw std::out_of_range("RandomFrom needs a list with at least one element");
        }
        return list[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(list.size())))];
    }

    // -1 or 1, drawn by RandomFrom.
    static int RandomSign();

    // Tests: every later Shuffle's generator starts from this seed (nullopt: from the clock again).
    // Reset by a singleton reset.
    static void SeedShuffle(std::optional<std::uint32_t> seed);

private:
    static Engine::RandomGenerator ShuffleGenerator();
};
