/*
 * Checks the conversion between enum values and text in both directions. ToString gives the member
 * name, in lower case on request, or the number when no member matches. Parse takes a name in any
 * case or a number and throws std::invalid_argument for other text. The two test enums differ in
 * their underlying type, which sets the range of numbers that Parse accepts.
 */
#include "framework/core/Common/EnumUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace EnumUtilsTestTypes {

// The members are 0, 1 and 2, so "1" parses to IPhonePlayer and 7 has no name. The underlying type
// is int, which leaves room for -1.
enum class Platform { Android, IPhonePlayer, WebGL };
BASE_ENUM_NAMES(Platform, Android, IPhonePlayer, WebGL)

enum class Small : std::uint8_t { Zero, One };
BASE_ENUM_NAMES(Small, Zero, One)

}  // namespace EnumUtilsTestTypes

namespace {

using Corvane::Framework::Core::Common::EnumUtils;
using EnumUtilsTestTypes::Platform;
using EnumUtilsTestTypes::Small;

TEST(EnumUtilsTest, ToStringGivesTheMemberName) {
    const struct {
        std::optional<Platform> value;
        bool toLower;
        std::optional<std::string> expected;
    } cases[] = {
        {Platform::Android, true, "android"},
        {Platform::Android, false, "Android"},
        {Platform::IPhonePlayer, false, "IPhonePlayer"},
        {Platform::IPhonePlayer, true, "iphoneplayer"},
        {static_cast<Platform>(7), true, "7"},
        {std::nullopt, true, std::nullopt},
        {std::nullopt, false, std::nullopt},
    };
    // An absent value stays absent in the result; it becomes neither an empty string nor an error.
    for (const auto& c : cases) {
        EXPECT_EQ(EnumUtils::ToString(c.value, c.toLower), c.expected);
    }
    EXPECT_EQ(EnumUtils::ToString(Platform::WebGL, true), std::optional<std::string>("webgl"));
}

TEST(EnumUtilsTest, ParseTakesNamesInAnyCaseAndNumbers) {
    const struct {
        const char* text;
        Platform expected;
    } cases[] = {
        {"Android", Platform::Android}, {"android", Platform::Android},  {"ANDROID", Platform::Android},
        {"webgl", Platform::WebGL},     {"1", Platform::IPhonePlayer},   {"+2", Platform::WebGL},
        {" WebGL ", Platform::WebGL},   {"7", static_cast<Platform>(7)}, {"-1", static_cast<Platform>(-1)},
    };
    // A number need not belong to a member: "7" is accepted as it stands. Spaces around a name and
    // a leading plus are allowed.
    for (const auto& c : cases) {
        EXPECT_EQ(EnumUtils::Parse<Platform>(c.text), c.expected) << c.text;
    }
    EXPECT_EQ(EnumUtils::Parse<Small>("255"), static_cast<Small>(255));
}

TEST(EnumUtilsTest, ParseRefusesUnknownText) {
    // "1x" shows that a number must fill the whole text. The 20-digit number exceeds even 64 bits
    // and must raise the same exception as an unknown name.
    for (const char* text : {"", "  ", "Windows", "Android2", "1x", "-", "99999999999999999999"}) {
        EXPECT_THROW(EnumUtils::Parse<Platform>(text), std::invalid_argument) << text;
    }
    // Numbers must fit the underlying type.
    for (const char* text : {"256", "-1"}) {
        // 256 is one past the largest std::uint8_t, and -1, accepted for Platform above, has no
        // unsigned form.
        EXPECT_THROW(EnumUtils::Parse<Small>(text), std::invalid_argument) << text;
    }
}

}  // namespace
