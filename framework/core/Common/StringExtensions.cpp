/*
 * Checks texts byte by byte and converts them to Base64 forms. The public functions pass their
 * argument through Require first, so an absent text throws before any work while an empty one goes
 * on. The three checks then share AllOf and differ only in their predicate.
 */
#include "framework/core/Common/StringExtensions.h"

#include <stdexcept>

#include "base/Base64.h"

namespace Corvane::Framework::Core::Common {

namespace {

std::string_view Require(const std::optional<std::string_view>& input) {
    if (!input) {
        throw std::invalid_argument("Value cannot be null. (Parameter 'input')");
    }
    return *input;
}

// Plain ASCII ranges keep the result independent of the locale; the bytes of a multi-byte UTF-8
// character fail.
bool IsLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

template <class Pred>
bool AllOf(std::string_view text, Pred pred) {
    // Without this an empty text would pass, as no character fails the test.
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (!pred(c)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool StringExtensions::IsAlpha(std::optional<std::string_view> input) {
    return AllOf(Require(input), [](char c) { return IsLetter(c); });
}

bool StringExtensions::IsAlphaNumeric(std::optional<std::string_view> input) {
    return AllOf(Require(input), [](char c) { return IsLetter(c) || IsDigit(c); });
}

bool StringExtensions::IsAlphaNumericWithUnderscore(std::optional<std::string_view> input) {
    return AllOf(Require(input), [](char c) { return IsLetter(c) || IsDigit(c) || c == '_'; });
}

std::string StringExtensions::ToBase64(std::optional<std::string_view> input) {
    return Base::Base64Encode(Require(input));
}

std::string StringExtensions::Base64ToUrl(std::optional<std::string_view> input) {
    const std::string_view text = Require(input);
    std::string out;
    out.reserve(text.size());
    // For example, "ab+/cQ==" becomes "ab-_cQ".
    for (char c : text) {
        if (c == '+') {
            out.push_back('-');
        } else if (c == '/') {
            out.push_back('_');
        } else if (c != '=') {
            out.push_back(c);
        }
    }
    return out;
}

}  // namespace Corvane::Framework::Core::Common
