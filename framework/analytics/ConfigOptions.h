#pragma once

#include <cstdint>

namespace Corvane::Framework::Services::Analytics {

// How an adapter reads one key of its configuration context: bit flags.
enum class ConfigOptions : std::uint32_t { None = 0, Required = 1, Nullable = 2 };

constexpr ConfigOptions operator|(ConfigOptions a, ConfigOptions b) {
    return static_cast<ConfigOptions>(static_cast<std::uint32_t>(a) | static_cast<std::uint32_t>(b));
}

// Whether every bit of optionToCheck is set in options.
constexpr bool IsOptionEnabled(ConfigOptions options, ConfigOptions optionToCheck) {
    return (static_cast<std::uint32_t>(options) & static_cast<std::uint32_t>(optionToCheck)) ==
           static_cast<std::uint32_t>(optionToCheck);
}

}  // namespace Corvane::Framework::Services::Analytics
