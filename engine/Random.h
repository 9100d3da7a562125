#pragma once

#include <cstdint>

namespace Engine {

// The engine's random numbers: one generator for the process, seeded from the clock at first use
// (and after a singleton reset); InitState makes every later draw repeat for the same seed.
class Random {
public:
    static void InitState(std::uint32_t seed);
    // An integer in [min, maxExclusive); min itself when the range is empty (maxExclusive <= min).
    static int Range(int min, int maxExclusive);
    // A float in [min, max], both ends included (max and min may be given either way round).
    static float Range(float min, float max);
    // A float in [0, 1], both ends included.
    static float value();
};

// A general-purpose generator of its own, separate from the engine's: seeded from the clock when
// made without a seed, reproducible with one.
class RandomGenerator {
public:
    RandomGenerator();
    explicit RandomGenerator(std::uint32_t seed);

    // An integer in [0, 2^31 - 1).
    int Next();
    // An integer in [0, maxExclusive); 0 when maxExclusive <= 0.
    int Next(int maxExclusive);
    // An integer in [min, maxExclusive); min when the range is empty.
    int Next(int min, int maxExclusive);
    // A double in [0, 1).
    double NextDouble();

private:
    std::uint32_t NextBits();
    std::uint32_t state_[4];
};

}  // namespace Engine
