#include "base/Utf8.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Utf8Test, WellFormedTextIsKeptAndEachIllFormedPartBecomesOneReplacement) {
    const std::string R = "\xEF\xBF\xBD";
    struct Case {
        std::string input;
        std::string expected;
    };
    const Case cases[] = {
        {"", ""},
        {"plain", "plain"},
        {"\u00e9\u20ac\U0001F600", "\u00e9\u20ac\U0001F600"},
        {"a\xff"
         "b",
         "a" + R + "b"},
        {"\xC3", R},                          // truncated at the end
        {"\xE2\x82(", R + "("},               // truncated inside: one replacement for both bytes
        {"\xC0\xAF", R + R},                  // overlong form
        {"\xED\xA0\x80", R + R + R},          // surrogate
        {"\xF4\x90\x80\x80", R + R + R + R},  // above U+10FFFF
        {"\x80\x80", R + R},                  // stray continuation bytes
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Base::Utf8Sanitize(c.input), c.expected) << c.input;
        EXPECT_EQ(Base::IsValidUtf8(c.input), c.input == c.expected) << c.input;
    }
}

}  // namespace
