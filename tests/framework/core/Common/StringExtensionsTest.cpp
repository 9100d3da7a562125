/*
 * Checks character-class tests and Base64 helpers on strings. A class test passes only if the text
 * is not empty and every character belongs to the class. The helpers encode bytes as Base64 and
 * turn that into the form used in URLs. Each of these functions throws std::invalid_argument when
 * the text is absent.
 */
#include "framework/core/Common/StringExtensions.h"

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

namespace {

using Corvane::Framework::Core::Common::StringExtensions;

TEST(StringExtensionsTest, CharacterClassChecksCoverTheWholeText) {
    const struct {
        std::string_view text;
        bool alpha;
        bool alphaNumeric;
        bool withUnderscore;
    } cases[] = {
        {"", false, false, false},
        {"abc", true, true, true},
        {"AbCxYz", true, true, true},
        {"abc123", false, true, true},
        {"123", false, true, true},
        {"a_b", false, false, true},
        {"_", false, false, true},
        {"a b", false, false, false},
        {"a-b", false, false, false},
        {"abc\n", false, false, false},
        {"\nabc", false, false, false},
        {"\xC3\xA9t\xC3\xA9", false, false, false},
        {std::string_view("ab\0c", 4), false, false, false},
    };
    // The classes are ASCII only, so accented letters given as UTF-8 bytes fail. A newline at
    // either end fails too. The explicit length 4 keeps the zero byte and the "c" behind it inside
    // the view, where a plain literal would end at "ab" and pass.
    for (const auto& c : cases) {
        EXPECT_EQ(StringExtensions::IsAlpha(c.text), c.alpha) << c.text;
        EXPECT_EQ(StringExtensions::IsAlphaNumeric(c.text), c.alphaNumeric) << c.text;
        EXPECT_EQ(StringExtensions::IsAlphaNumericWithUnderscore(c.text), c.withUnderscore) << c.text;
    }
    const std::string owned = "Name_1";
    EXPECT_TRUE(StringExtensions::IsAlphaNumericWithUnderscore(owned));
}

TEST(StringExtensionsTest, AbsentTextIsAnArgumentError) {
    // Absent is not the same as empty: an empty text gives false or an empty result in the other
    // tests and does not throw.
    EXPECT_THROW(StringExtensions::IsAlpha(std::nullopt), std::invalid_argument);
    EXPECT_THROW(StringExtensions::IsAlphaNumeric(std::nullopt), std::invalid_argument);
    EXPECT_THROW(StringExtensions::IsAlphaNumericWithUnderscore(std::nullopt), std::invalid_argument);
    EXPECT_THROW(StringExtensions::ToBase64(std::nullopt), std::invalid_argument);
    EXPECT_THROW(StringExtensions::Base64ToUrl(std::nullopt), std::invalid_argument);
}

TEST(StringExtensionsTest, ToBase64EncodesTheUtf8Bytes) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"", ""},
        {"a", "YQ=="},
        {"ab", "YWI="},
        {"abc", "YWJj"},
        {"\xC3\xA9", "w6k="},
        {"\xE2\x82\xAC", "4oKs"},
        {"\xFB\xFF", "+/8="},
    };
    // One input byte leaves two "=" signs, two bytes leave one and three leave none. The last case
    // yields both "+" and "/", the characters that the URL form replaces.
    for (auto [text, expected] : cases) {
        EXPECT_EQ(StringExtensions::ToBase64(text), expected);
    }
}

TEST(StringExtensionsTest, Base64ToUrlMakesTheUrlSafeForm) {
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"YQ==", "YQ"},           {"YWI=", "YWI"}, {"+/8=", "-_8"},
        {"a+b/c+d/", "a-b_c-d_"}, {"", ""},        {"YWJj", "YWJj"},
    };
    for (auto [text, expected] : cases) {
        EXPECT_EQ(StringExtensions::Base64ToUrl(text), expected);
    }
    // The four bytes encode to "+/+/Pw==", so this one input needs both replacements and the
    // removal of the padding.
    EXPECT_EQ(StringExtensions::Base64ToUrl(StringExtensions::ToBase64("\xFB\xFF\xBF?")), "-_-_Pw");
}

}  // namespace
