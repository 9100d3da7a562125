#pragma once

#include <cstdint>

namespace Corvane::Framework::Core::Network {

// Intervals that grow by a factor up to a ceiling. Plain integers; the unit is the caller's.
class ExponentialBackOff {
public:
    static constexpr std::int32_t defaultInitialInterval = 500;
    static constexpr std::int32_t defaultMaxInterval = 3600000;
    static constexpr float defaultMultiplier = 4.0f;

    ExponentialBackOff();
    ExponentialBackOff(std::int32_t initialInterval, std::int32_t maxInterval, float multiplier);

    // The current interval; the next call returns the grown one.
    std::int32_t Next();
    // Grows the interval: floor(multiplier * current) in single precision, at most the ceiling.
    void IncrementInterval();

private:
    std::int32_t _maxInterval;
    float _multiplier;
    std::int32_t _currentInterval;
};

}  // namespace Corvane::Framework::Core::Network
