/*
 * Checks the conversion from epoch seconds to UTC date-times and the reading of the current time
 * in seconds. The conversion is held against fixed dates, a round trip through ToEpochSeconds and
 * values outside the calendar. The current time is tested first with a replaced clock and then
 * between two readings of the real one.
 */
#include "framework/core/Chrono/DateTimeUtils.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "framework/core/Chrono/DateTimeExtensions.h"
#include "tests/support/TestSupport.h"

namespace {

using Base::DateTime;
using Base::DateTimeKind;
using Corvane::Framework::Core::Chrono::DateTimeExtensions;
using Corvane::Framework::Core::Chrono::DateTimeUtils;

class DateTimeUtilsTest : public TestSupport::SingletonTest {};

TEST_F(DateTimeUtilsTest, EpochIsMidnightOfTheFirstOf1970InUtc) {
    const DateTime epoch{1970, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc};
    EXPECT_EQ(DateTimeUtils::Epoch, epoch);
    EXPECT_EQ(DateTimeUtils::FromEpochSeconds(0), DateTimeUtils::Epoch);
}

TEST_F(DateTimeUtilsTest, FromEpochSecondsGivesUtcDateTimes) {
    const struct {
        std::int64_t seconds;
        DateTime expected;
    } cases[] = {
        {1, {1970, 1, 1, 0, 0, 1, 0, DateTimeKind::Utc}},
        {-1, {1969, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc}},
        {86400, {1970, 1, 2, 0, 0, 0, 0, DateTimeKind::Utc}},
        {951782400, {2000, 2, 29, 0, 0, 0, 0, DateTimeKind::Utc}},
        {1700000000, {2023, 11, 14, 22, 13, 20, 0, DateTimeKind::Utc}},
        // Past 2038, where 32-bit seconds would wrap.
        {4102444800, {2100, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc}},
        {-62135596800, {1, 1, 1, 0, 0, 0, 0, DateTimeKind::Utc}},
        {253402300799, {9999, 12, 31, 23, 59, 59, 0, DateTimeKind::Utc}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(DateTimeUtils::FromEpochSeconds(c.seconds), c.expected) << c.seconds;
        // Converting back must give the same number, which shows that no second is lost even at
        // the two ends of the range, in year 1 and year 9999.
        EXPECT_EQ(DateTimeExtensions::ToEpochSeconds(DateTimeUtils::FromEpochSeconds(c.seconds)), c.seconds);
    }
}

TEST_F(DateTimeUtilsTest, FromEpochSecondsRefusesDatesOutsideTheCalendar) {
    // The first two values lie one second beyond the limits accepted above, -62135596800 and
    // 253402300799. The INT64 extremes would overflow if they were scaled to a finer unit before a
    // range check.
    for (std::int64_t seconds :
         {std::int64_t{-62135596801}, std::int64_t{253402300800}, INT64_MAX, INT64_MIN}) {
        EXPECT_THROW(DateTimeUtils::FromEpochSeconds(seconds), std::out_of_range) << seconds;
    }
}

TEST_F(DateTimeUtilsTest, CurrentEpochSecondsDropTheFraction) {
    // -1500 ms gives -1, not -2: the fraction is cut toward zero here, whereas ToEpochSeconds
    // rounds down.
    const struct {
        std::int64_t nowMs;
        std::int64_t expected;
    } cases[] = {
        {0, 0}, {999, 0}, {1999, 1}, {1700000000123, 1700000000}, {4102444800500, 4102444800}, {-1500, -1},
    };
    for (const auto& c : cases) {
        Base::Clock::SetOverride([ms = c.nowMs] { return ms; });
        EXPECT_EQ(DateTimeUtils::GetCurrentEpochSeconds(), c.expected) << c.nowMs;
    }
}

TEST_F(DateTimeUtilsTest, CurrentEpochSecondsFollowTheSystemClock) {
    // Reading the clock on both sides needs no tolerance, even if a second boundary passes in
    // between. No override may still be active: a leftover -1500 ms would fail the last check.
    const std::int64_t before = Base::Clock::UnixMillisecondsNow() / 1000;
    const std::int64_t now = DateTimeUtils::GetCurrentEpochSeconds();
    const std::int64_t after = Base::Clock::UnixMillisecondsNow() / 1000;
    EXPECT_LE(before, now);
    EXPECT_LE(now, after);
    EXPECT_GT(now, 1600000000);
}

}  // namespace
