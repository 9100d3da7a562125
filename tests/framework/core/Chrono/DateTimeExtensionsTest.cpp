/*
 * Checks the conversion from a calendar reading to whole seconds since 1970. A table covers
 * rounding on both sides of the epoch and dates far from it, and a loop repeats one reading under
 * each DateTimeKind to show that the kind does not change the result.
 */
#include "framework/core/Chrono/DateTimeExtensions.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

using Base::DateTime;
using Base::DateTimeKind;
using Corvane::Framework::Core::Chrono::DateTimeExtensions;

TEST(DateTimeExtensionsTest, ToEpochSecondsRoundsDown) {
    const struct {
        DateTime value;
        std::int64_t expected;
    } cases[] = {
        {{1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc}, 0},
        {{1970, 1, 1, 0, 0, 1, 900, DateTimeKind::Utc}, 1},
        {{1970, 1, 1, 0, 0, 0, 999, DateTimeKind::Utc}, 0},
        // Before the epoch rounding down moves away from zero.
        {{1969, 12, 31, 23, 59, 59, 500, DateTimeKind::Utc}, -1},
        {{1969, 12, 31, 23, 59, 58, 0, DateTimeKind::Utc}, -2},
        {{2023, 11, 14, 22, 13, 20, 750, DateTimeKind::Utc}, 1700000000},
        {{2100, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc}, 4102444800},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeExtensions::ToEpochSeconds(c.value), c.expected)
            << c.value.Format("yyyy-MM-dd HH:mm:ss.fff");
    }
}

TEST(DateTimeExtensionsTest, ToEpochSecondsTakesTheClockReadingWithoutZoneConversion) {
    for (DateTimeKind kind : {DateTimeKind::Utc, DateTimeKind::Local, DateTimeKind::Unspecified}) {
        // The same digits give 1700000000 for Local as well, so the expected value holds whatever
        // time zone the test machine uses.
        const DateTime value{2023, 11, 14, 22, 13, 20, 0, kind};
        EXPECT_EQ(DateTimeExtensions::ToEpochSeconds(value), 1700000000);
    }
}

}  // namespace
