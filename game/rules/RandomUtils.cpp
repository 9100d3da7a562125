/*
 * Draws weighted indexes and signs, and makes the generator that Shuffle runs on. The shuffle seed
 * is process-wide state in a function-local static, set by SeedShuffle and cleared by the
 * registered reset.
 */
#include "game/rules/RandomUtils.h"

#include "base/Reset.h"

namespace {

std::optional<std::uint32_t>& ShuffleSeed() {
    static std::optional<std::uint32_t> seed;
    return seed;
}

// Exists for its initialiser, which registers the reset during static initialisation.
[[maybe_unused]] const bool kResetRegistered =
    Base::RegisterReset("RandomUtils", [] { ShuffleSeed().reset(); });

}  // namespace

int RandomUtils::WeightedRandom(const std::vector<float>& weights) {
    if (weights.empty()) {
        return -1;
    }
    float total = 0.0f;
    for (const float w : weights) {
        total += w;
    }
    const float r = Engine::Random::Range(0.0f, total);
    float running = 0.0f;
    // Weights {1, 2, 1} with r = 2.5: the running sums 1 and 3 pick index 1. The strict comparison
    // makes r = 0 pass over a leading zero weight.
    for (std::size_t i = 0; i < weights.size(); ++i) {
        running += weights[i];
        if (r < running) {
            return static_cast<int>(i);
        }
    }
    return static_cast<int>(weights.size()) - 1;
}

int RandomUtils::RandomSign() {
    static const std::vector<int> kSigns{-1, 1};
    return RandomFrom(kSigns);
}

void RandomUtils::SeedShuffle(std::optional<std::uint32_t> seed) {
    ShuffleSeed() = seed;
}

Engine::RandomGenerator RandomUtils::ShuffleGenerator() {
    const std::optional<std::uint32_t>& seed = ShuffleSeed();
    // A set seed restarts the same sequence on each call, so lists of equal length are permuted
    // alike.
    return seed ? Engine::RandomGenerator(*seed) : Engine::RandomGenerator();
}
