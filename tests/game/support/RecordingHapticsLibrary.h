#pragma once

#include <cstdint>
#include <vector>

#include "framework/haptic/IHapticsLibrary.h"

namespace GameTestSupport {

// A haptics library that keeps every pattern it was asked to play, in order.
class RecordingHapticsLibrary final : public Corvane::Framework::Services::HapticService::IHapticsLibrary {
public:
    void Haptic(std::int32_t pattern) override { patterns.push_back(pattern); }
    bool IsSupported() override { return supported; }

    std::vector<std::int32_t> patterns;
    bool supported = true;
};

}  // namespace GameTestSupport
