/*
 * Produces a series of growing intervals, held as one current value that Next returns before
 * growing it. The defaults give 500, 2000, 8000 and so on up to 2048000, then 3600000 from there
 * on.
 */
#include "framework/core/Net/ExponentialBackOff.h"

#include <cmath>
#include <limits>

namespace Corvane::Framework::Core::Network {

ExponentialBackOff::ExponentialBackOff()
    : ExponentialBackOff(defaultInitialInterval, defaultMaxInterval, defaultMultiplier) {}

// The initial interval is stored unclamped, so the first Next returns it even when it exceeds the
// ceiling.
ExponentialBackOff::ExponentialBackOff(std::int32_t initialInterval, std::int32_t maxInterval,
                                       float multiplier)
    : _maxInterval(maxInterval), _multiplier(multiplier), _currentInterval(initialInterval) {}

std::int32_t ExponentialBackOff::Next() {
    std::int32_t current = _currentInterval;
    IncrementInterval();
    return current;
}

void ExponentialBackOff::IncrementInterval() {
    const float grown = std::floor(_multiplier * static_cast<float>(_currentInterval));
    // Compared in double, where every int32 is exact; a NaN product lands on the ceiling.
    double next = static_cast<double>(grown) < _maxInterval ? static_cast<double>(grown) : _maxInterval;
    // A negative multiplier can push the product below int32, where the cast would be undefined.
    if (next < static_cast<double>(std::numeric_limits<std::int32_t>::min())) {
        next = std::numeric_limits<std::int32_t>::min();
    }
    _currentInterval = static_cast<std::int32_t>(next);
}

}  // namespace Corvane::Framework::Core::Network
