/*
 * Pins the values of the game's constants. Floats are compared by bit pattern, so that a
 * difference in the last place fails instead of passing within a tolerance, and the theme names
 * are compared in their order.
 */
#include "game/rules/Constants.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

namespace {

// Copies the representation unchanged; a conversion to an integer would cut 0.6 down to 0.
std::uint32_t Bits(float value) {
    return std::bit_cast<std::uint32_t>(value);
}

TEST(ConstantsTest, FloatsHaveTheirSinglePrecisionBitPatterns) {
    struct Case {
        const char* name;
        float value;
        std::uint32_t bits;
    };
    const Case cases[] = {
        {"PIECE_SCALE", Constants::Game::PIECE_SCALE, 0x3F19999A},
        {"SELECTED_PIECE_BLOCK_SCALE", Constants::Game::SELECTED_PIECE_BLOCK_SCALE, 0x3F6B851F},
        {"BASE_CAMERA_ORTOGRAPHIC_SIZE", Constants::Game::BASE_CAMERA_ORTOGRAPHIC_SIZE, 0x4124CCCD},
        {"BASE_GRID_SIZE", Constants::Game::BASE_GRID_SIZE, 0x41200000},
        {"PLACED_DURATION", Constants::Animation::PLACED_DURATION, 0x3E19999A},
        {"DESTROYED_DURATION", Constants::Animation::DESTROYED_DURATION, 0x3E800000},
        // One unit in the last place below 0.2 and 0.1.
        {"HOLD_ANIMATION_DURATION", Constants::Animation::HOLD_ANIMATION_DURATION, 0x3E4CCCCC},
        {"RETURN_ANIMATION_DURATION", Constants::Animation::RETURN_ANIMATION_DURATION, 0x3DCCCCCC},
        {"SQUARE_DELAY", Constants::Animation::SQUARE_DELAY, 0x3D4CCCCD},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Bits(c.value), c.bits) << c.name;
    }
    // For positive floats the next larger value has the bit pattern plus one: 0x3E4CCCCC + 1 is
    // 0x3E4CCCCD, which is 0.2f. Writing the constant as 0.2f would therefore change it.
    EXPECT_EQ(Bits(Constants::Animation::HOLD_ANIMATION_DURATION) + 1, Bits(0.2f));
    EXPECT_EQ(Bits(Constants::Animation::RETURN_ANIMATION_DURATION) + 1, Bits(0.1f));
}

TEST(ConstantsTest, ThemesCycleLightThenDark) {
    EXPECT_THAT(Constants::Theme::THEMES, ::testing::ElementsAre("LightTheme", "DarkTheme"));
    EXPECT_STREQ(Constants::Theme::DEFAULT_THEME, "LightTheme");
}

}  // namespace
