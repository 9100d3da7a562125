#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Corvane::Framework::Core::Common {

// Checks and Base64 forms of texts. Every function throws std::invalid_argument for an absent text.
class StringExtensions {
public:
    // Whether the text is one or more ASCII letters.
    static bool IsAlpha(std::optional<std::string_view> input);
    // Whether the text is one or more ASCII letters and digits.
    static bool IsAlphaNumeric(std::optional<std::string_view> input);
    // Whether the text is one or more ASCII letters, digits and underscores.
    static bool IsAlphaNumericWithUnderscore(std::optional<std::string_view> input);

    // Standard Base64, with padding, of the text's UTF-8 bytes.
    static std::string ToBase64(std::optional<std::string_view> input);
    // The URL-safe form of a Base64 text: '+' becomes '-', '/' becomes '_', '=' is dropped.
    static std::string Base64ToUrl(std::optional<std::string_view> input);
};

}  // namespace Corvane::Framework::Core::Common
