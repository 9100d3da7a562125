/*
 * Defines the switches of a formatter as single bits that can be combined and tested.
 */
#pragma once

#include <cstdint>

namespace Corvane::Framework::Logging {

// Flags of a formatter.
enum class FormatOptions : std::int32_t {
    None = 0,
    HandleExceptionsManually = 1,
    HideCategoryNames = 2,
    HideTime = 4,
    UseColor = 8,
    HideLogLevel = 16,
    ShortLogLevel = 32,
    Default = UseColor,
};

constexpr FormatOptions operator|(FormatOptions a, FormatOptions b) {
    return static_cast<FormatOptions>(static_cast<std::int32_t>(a) | static_cast<std::int32_t>(b));
}
constexpr FormatOptions operator&(FormatOptions a, FormatOptions b) {
    return static_cast<FormatOptions>(static_cast<std::int32_t>(a) & static_cast<std::int32_t>(b));
}
// True when the two share at least one bit: ShortLogLevel | UseColor is 40, and 40 & 32 is not 0.
// Asking for None therefore gives false.
[[nodiscard]] constexpr bool HasOption(FormatOptions options, FormatOptions flag) {
    return (static_cast<std::int32_t>(options) & static_cast<std::int32_t>(flag)) != 0;
}

}  // namespace Corvane::Framework::Logging
