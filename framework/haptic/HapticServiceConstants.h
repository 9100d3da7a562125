#pragma once

namespace Corvane::Framework::Services::HapticService {

struct HapticServiceConstants {
    // Persisted bool: true once the player has switched haptics off; absent means on.
    static constexpr const char* PERSISTENCY_KEY__HAPTICS_DISABLED = "haptics_disabled";
};

}  // namespace Corvane::Framework::Services::HapticService
