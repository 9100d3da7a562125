/*
 * Draws random integers and floats from a four-word xorshift state, both for one process-wide
 * stream and for separately owned generators. The static functions go through EngineStream, which
 * seeds the shared state from the clock unless InitState or an earlier draw has already done so.
 * RandomGenerator keeps its own words but uses the same seeding and stepping code, so its draws
 * never move the shared stream.
 */
#include "engine/Random.h"

#include <chrono>

#include "base/Reset.h"

namespace Engine {

namespace {

// xorshift128 over four words of state: a period of 2^128 - 1.
void SeedState(std::uint32_t (&s)[4], std::uint32_t seed) {
    // Spreads the seed over the four words; never all zero.
    s[0] = seed;
    // Even seed 0 gives a usable state: the words start 0, 1, 1812433254. All four at zero would
    // make every step return 0.
    s[1] = s[0] * 1812433253u + 1u;
    s[2] = s[1] * 1812433253u + 1u;
    s[3] = s[2] * 1812433253u + 1u;
}

std::uint32_t StepState(std::uint32_t (&s)[4]) {
    const std::uint32_t t = s[0] ^ (s[0] << 11);
    s[0] = s[1];
    s[1] = s[2];
    s[2] = s[3];
    // s[3] still holds the previous newest word here, already copied into s[2], so it must be
    // overwritten last.
    s[3] = s[3] ^ (s[3] >> 19) ^ t ^ (t >> 8);
    return s[3];
}

struct Xorshift128 {
    std::uint32_t s[4] = {0, 0, 0, 0};
    void Seed(std::uint32_t seed) { SeedState(s, seed); }
    std::uint32_t Next() { return StepState(s); }
};

std::uint32_t ClockSeed() {
    const auto ticks = std::chrono::high_resolution_clock::now().time_since_epoch().count();
    return static_cast<std::uint32_t>(ticks ^ (ticks >> 32));
}

struct EngineGenerator {
    Xorshift128 generator;
    bool seeded = false;
};

EngineGenerator& TheGenerator() {
    static EngineGenerator engine;
    return engine;
}

// Clears only the flag; the next draw then seeds from the clock again, dropping any InitState
// seed.
const bool kReset = Base::RegisterReset("Engine.Random", [] { TheGenerator().seeded = false; });

Xorshift128& EngineStream() {
    EngineGenerator& g = TheGenerator();
    if (!g.seeded) {
        g.generator.Seed(ClockSeed());
        g.seeded = true;
    }
    return g.generator;
}

// A uniform integer in [0, span) without modulo bias.
std::uint32_t Below(Xorshift128& g, std::uint32_t span) {
    // Span must not be 0; IntRange returns early on an empty range. For span 6 the limit is 4, so
    // draws 0 to 3 are rejected and the remaining 4294967292 values split evenly over six results.
    const std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;  // 2^32 mod span
    for (;;) {
        const std::uint32_t r = g.Next();
        if (r >= limit) {
            return r % span;
        }
    }
}

int IntRange(Xorshift128& g, int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    // Widened first because max minus min can exceed an int, as from -2000000000 to 2000000000.
    const auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
    return static_cast<int>(static_cast<std::int64_t>(min) + Below(g, span));
}

// [0, 1] with both ends reachable: 23 random bits over 2^23 - 1.
float UnitInclusive(Xorshift128& g) {
    return static_cast<float>(g.Next() & 0x7FFFFFu) / static_cast<float>(0x7FFFFFu);
}

}  // namespace

void Random::InitState(std::uint32_t seed) {
    EngineGenerator& g = TheGenerator();
    g.generator.Seed(seed);
    // Without this the next draw would replace the given seed with a clock seed.
    g.seeded = true;
}

int Random::Range(int min, int maxExclusive) {
    return IntRange(EngineStream(), min, maxExclusive);
}

float Random::Range(float min, float max) {
    const float t = UnitInclusive(EngineStream());
    const float v = min + (max - min) * t;
    // Rounding must not step past the ends.
    const float lo = min < max ? min : max;
    const float hi = min < max ? max : min;
    return v < lo ? lo : (v > hi ? hi : v);
}

float Random::value() {
    return UnitInclusive(EngineStream());
}

RandomGenerator::RandomGenerator() : RandomGenerator(ClockSeed()) {}

RandomGenerator::RandomGenerator(std::uint32_t seed) {
    SeedState(state_, seed ^ 0x9E3779B9u);  // a different stream from the engine's for the same seed
}

std::uint32_t RandomGenerator::NextBits() {
    return StepState(state_);
}

int RandomGenerator::Next() {
    for (;;) {
        const int r = static_cast<int>(NextBits() >> 1);
        // The shift leaves 31 bits; redrawing the top value keeps results at 2147483646 or below.
        if (r != 0x7FFFFFFF) {
            return r;
        }
    }
}

int RandomGenerator::Next(int maxExclusive) {
    return Next(0, maxExclusive);
}

int RandomGenerator::Next(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Bias-free: draw below the largest multiple of span that fits in 32 bits.
    const std::uint64_t limit = (std::uint64_t{1} << 32) - ((std::uint64_t{1} << 32) % span);
    // The limit needs 64 bits: for span 8 it is 2^32 itself and no draw is rejected.
    for (;;) {
        const std::uint64_t r = NextBits();
        if (r < limit) {
            return static_cast<int>(static_cast<std::int64_t>(min) + static_cast<std::int64_t>(r % span));
        }
    }
}

double RandomGenerator::NextDouble() {
    // The largest result is (2^24 - 1) / 2^24, just below 1.
    return static_cast<double>(NextBits() >> 8) / static_cast<double>(1u << 24);
}

}  // namespace Engine
