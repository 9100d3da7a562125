/*
 * Checks the static helper that turns SKAN progress into analytics payloads of ordered key and
 * value texts. Init hands it the analytics service; before that, or with a null or already
 * released service, reports are dropped. The fixture collects what is tracked in events, which the
 * tests mostly compare as a whole, so key order and number format count.
 */
#include "framework/attribution/QNDLAttributionServiceAnalyticsHelper.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/attribution/AttributionFixture.h"

namespace {

using namespace AttributionTest;
using Helper = Attr::QNDLAttributionServiceAnalyticsHelper;
using ::testing::IsEmpty;

class AnalyticsHelperTest : public AttributionFixture {};

// Makes five reports with different numbers for the arguments, so that two swapped ones would show
// in a payload.
void TrackOneOfEach() {
    Helper::TrackInitEvent(1, 2, 3, 4);
    Helper::TrackUpdateConversionValueAttemptEvent(-1, 0);
    Helper::TrackUpdateConversionValueSuccessEvent(5, -6, 7);
    Helper::TrackUpdateConversionValueFailEvent(Helper::ReasonAttributionWindowCompleted, 8, 9, 10);
    Helper::TrackRegisterAppForAttributionEvent();
}

TEST_F(AnalyticsHelperTest, ReportsGoOutOnlyOnceInitialisedWithALiveService) {
    TrackOneOfEach();
    EXPECT_THAT(events, IsEmpty());

    Helper::Init(nullptr);
    TrackOneOfEach();
    EXPECT_THAT(events, IsEmpty());

    auto gone = std::make_shared<FakeAnalyticsService>();
    Helper::Init(gone);
    // Dropping the test's own reference ends the service unless the helper holds on to it; the
    // reports that follow have to go nowhere.
    gone.reset();
    TrackOneOfEach();
    EXPECT_THAT(events, IsEmpty());

    Helper::Init(analytics);
    TrackOneOfEach();
    EXPECT_EQ(events.size(), 5u);
}

TEST_F(AnalyticsHelperTest, EachReportHasItsKeysInOrder) {
    Helper::Init(analytics);
    TrackOneOfEach();
    const PayloadTexts head;
    auto with = [&](PayloadTexts tail) {
        // head is empty, so a payload is exactly the pairs listed for it; a pair common to all
        // reports would go there.
        PayloadTexts out = head;
        out.insert(out.end(), tail.begin(), tail.end());
        return out;
    };
    EXPECT_EQ(
        events,
        (std::vector<PayloadTexts>{
            with({{"method", "method_init"},
                  {"cv", "1"},
                  {"attr_win_left", "2"},
                  {"attr_win_started", "3"},
                  {"est_attr_time", "4"}}),
            with({{"method", "method_updatecv"}, {"status", "attempt"}, {"crr_cv", "-1"}, {"new_cv", "0"}}),
            with({{"method", "method_updatecv"},
                  {"status", "success"},
                  {"cv", "5"},
                  {"attr_win_left", "-6"},
                  {"est_attr_time", "7"}}),
            with({{"method", "method_updatecv"},
                  {"status", "fail"},
                  {"reason", "attr_window_completed"},
                  {"cv", "8"},
                  {"attr_win_left", "9"},
                  {"est_attr_time", "10"}}),
            with({{"method", "method_register"}}),
        }));
}

TEST_F(AnalyticsHelperTest, NumbersAreDecimalAtBothEndsOfTheRange) {
    Helper::Init(analytics);
    Helper::TrackInitEvent(std::numeric_limits<std::int64_t>::min(), std::numeric_limits<std::int64_t>::max(),
                           0, -1);
    ASSERT_EQ(events.size(), 1u);
    // Index 0 is the method, so the numbers start at index 1.
    EXPECT_EQ(events[0][1].second, "-9223372036854775808");
    EXPECT_EQ(events[0][2].second, "9223372036854775807");
    EXPECT_EQ(events[0][3].second, "0");
}

TEST_F(AnalyticsHelperTest, AReportMadeWhileItsKindIsTrackedKeepsBothPayloads) {
    Helper::Init(analytics);
    bool nested = false;
    analytics->onTrack = [&](const std::string&, const Analytics::AnalyticsTextMap* data) {
        // The flag limits the hook to one nested report; without it each report would start
        // another without end.
        if (!nested) {
            nested = true;
            Helper::TrackUpdateConversionValueSuccessEvent(9, 9, 9);
        }
        // The outer payload is read after the nested report has finished, so it would show 9s if
        // both shared one buffer.
        events.push_back(TextsOf(*data));
    };
    Helper::TrackUpdateConversionValueSuccessEvent(5, -6, 7);
    Helper::TrackUpdateConversionValueSuccessEvent(1, 2, 3);
    auto success = [](const char* cv, const char* left, const char* estimate) {
        return PayloadTexts{{"method", "method_updatecv"},
                            {"status", "success"},
                            {"cv", cv},
                            {"attr_win_left", left},
                            {"est_attr_time", estimate}};
    };
    // The nested report is recorded first, hence 9 before 5; the third shows that a later report
    // of this kind is unaffected.
    EXPECT_EQ(events, (std::vector<PayloadTexts>{success("9", "9", "9"), success("5", "-6", "7"),
                                                 success("1", "2", "3")}));
}

}  // namespace
