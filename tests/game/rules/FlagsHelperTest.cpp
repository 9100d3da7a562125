/*
 * Checks testing, adding and removing bits on enumerations used as flag sets, with a signed 32-bit
 * and an unsigned 8-bit underlying type. The enumerations name no values, so the cases are plain
 * numbers cast to them.
 */
#include "game/rules/FlagsHelper.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

enum class Bits : std::int32_t {};
enum class SmallBits : std::uint8_t {};

Bits B(int v) {
    return static_cast<Bits>(v);
}

TEST(FlagsHelperTest, HasFlagIsTrueWhenAnyBitIsShared) {
    struct Case {
        int flags;
        int flag;
        bool expected;
    };
    // The answer is whether the two values share a bit, not whether all of flag is present: 5 has
    // 7 because 5 & 7 is 5. A zero flag shares nothing and gives false, even against zero.
    const Case cases[] = {
        {5, 6, true},   // share bit 4
        {5, 2, false},  // no bit in common
        {5, 5, true},
        {5, 7, true},
        {0, 0, false},
        {0, 1, false},
        {1, 0, false},
        {-1, 1 << 30, true},                                                   // every bit set
        {static_cast<int>(0x80000000u), static_cast<int>(0x80000000u), true},  // the sign bit
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FlagsHelper::HasFlag(B(c.flags), B(c.flag)), c.expected) << c.flags << " & " << c.flag;
    }
}

TEST(FlagsHelperTest, AddAndRemoveChangeOnlyTheFlagsBits) {
    Bits flags = B(5);
    FlagsHelper::AddFlag(flags, B(2));
    EXPECT_EQ(flags, B(7));
    FlagsHelper::AddFlag(flags, B(2));
    EXPECT_EQ(flags, B(7));
    FlagsHelper::RemoveFlag(flags, B(4));
    EXPECT_EQ(flags, B(3));
    FlagsHelper::RemoveFlag(flags, B(8));
    EXPECT_EQ(flags, B(3));
    // Of the bits in 6 only 2 is still set in 3, so 1 remains; toggling would give 5.
    FlagsHelper::RemoveFlag(flags, B(6));
    EXPECT_EQ(flags, B(1));

    // A narrow enumeration keeps its other bits when one is removed.
    SmallBits small = static_cast<SmallBits>(0xFF);
    FlagsHelper::RemoveFlag(small, static_cast<SmallBits>(0x80));
    EXPECT_EQ(small, static_cast<SmallBits>(0x7F));
    FlagsHelper::AddFlag(small, static_cast<SmallBits>(0x80));
    EXPECT_EQ(small, static_cast<SmallBits>(0xFF));
}

}  // namespace
