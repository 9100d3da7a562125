/*
 * Checks that each static tracking operation dispatches exactly one event whose entries have fixed
 * names, texts and order. The fixture gathers dispatched payloads in the shared events list as
 * pairs of text, so a test clears the list, makes one call and compares the whole payload.
 * Onboarding events can also be written into a map owned by the caller, which then is the payload
 * itself.
 */
#include "framework/compliance/Core/Compliance/QNDLCoreComplianceAnalyticsHelper.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/compliance/ComplianceFixture.h"

namespace {

using namespace ComplianceTest;
using Corvane::Framework::Core::Compliance::IQNDLAppleTrackingOnboardingLaunchReason;
using Helper = Corvane::Framework::Core::Compliance::QNDLCoreComplianceAnalyticsHelper;

// Supplies the text that the onboarding events carry as "type".
class AppStartReason : public IQNDLAppleTrackingOnboardingLaunchReason {
public:
    std::string ToAnalyticsEventType() const override { return "app_start"; }
};

// The call is kept as a function, so that it runs only after the events of the case before have
// been cleared.
struct PayloadCase {
    const char* name;
    std::function<void()> track;
    PayloadTexts payload;
};

class AnalyticsHelperTest : public ComplianceFixture {};

TEST_F(AnalyticsHelperTest, EveryOperationDispatchesItsPayload) {
    // Declared before the table because the onboarding cases capture it by reference and must not
    // outlive it.
    AppStartReason reason;
    // The two query cases pass different statuses, Denied and Authorized, yet neither payload has
    // a status entry. In the first, only "is_supported" is false, so mixing it up with either of
    // the other flags would show.
    const std::vector<PayloadCase> cases{
        {"query",
         [] { Helper::TrackATTFunnelStepPopupQueryEvent(true, false, true, Status::Denied); },
         {{"event_name", "att_funnel"},
          {"step", "att_popup_query"},
          {"is_authorized", "true"},
          {"is_supported", "false"},
          {"is_enabled", "true"}}},
        {"query, all false",
         [] { Helper::TrackATTFunnelStepPopupQueryEvent(false, false, false, Status::Authorized); },
         {{"event_name", "att_funnel"},
          {"step", "att_popup_query"},
          {"is_authorized", "false"},
          {"is_supported", "false"},
          {"is_enabled", "false"}}},
        {"not shown",
         [] {
             // The first and last arguments are both plain texts, so swapping them would still
             // compile. The first must arrive as "reason" and the last as "source".
             Helper::TrackATTFunnelPopupShowStepNotShownEvent("responded_before", Status::Restricted,
                                                              "app_start");
         },
         {{"event_name", "att_funnel"},
          {"step", "att_popup_show"},
          {"status", "not_shown"},
          {"reason", "responded_before"},
          {"att_status", "restricted"},
          {"source", "app_start"}}},
        {"shown",
         [] { Helper::TrackATTFunnelPopupShowStepShownEvent(Status::NotDetermined, "settings"); },
         {{"event_name", "att_funnel"},
          {"step", "att_popup_show"},
          {"status", "shown"},
          {"att_status", "notdetermined"},
          {"source", "settings"}}},
        {"result",
         [] { Helper::TrackATTFunnelStepPopupShowResultEvent(Status::Authorized, Status::Denied); },
         {{"event_name", "att_funnel"},
          {"step", "att_popup_result"},
          {"att_status_new", "authorized"},
          {"att_status_appstart", "denied"}}},
        {"settings",
         [] { Helper::TrackATTFunnelOpenSettingStepEvent(); },
         {{"event_name", "att_funnel"}, {"step", "att_settings_open"}}},
        {"onboarding",
         [&reason] { Helper::TrackATTOnboardingPopupEvent(&reason, "later", nullptr); },
         {{"event_name", "pre_att_popup"}, {"type", "app_start"}, {"action", "later"}}},
        {"onboarding show",
         [&reason] { Helper::TrackATTOnboardingPopupShowEvent(&reason, nullptr); },
         {{"event_name", "pre_att_popup"}, {"type", "app_start"}, {"action", "show"}}},
        {"onboarding allow",
         [&reason] { Helper::TrackATTOnboardingPopupAllowEvent(&reason, nullptr); },
         {{"event_name", "pre_att_popup"}, {"type", "app_start"}, {"action", "allow"}}},
        {"onboarding close",
         [&reason] { Helper::TrackATTOnboardingPopupCloseEvent(&reason, nullptr); },
         {{"event_name", "pre_att_popup"}, {"type", "app_start"}, {"action", "close"}}},
    };
    for (const PayloadCase& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        c.track();
        // Exactly one event for each call; the assertion also guards the index on the next line.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0], c.payload);
    }
}

TEST_F(AnalyticsHelperTest, OnboardingEventsWriteIntoTheCallersMap) {
    AppStartReason reason;
    EventPayload custom;
    // The helper replaces this value but the entry keeps its place, so "type" still comes first in
    // the payload. New entries follow those of the caller.
    custom.insert_or_assign("type", std::string("overwritten"));
    // A number goes through unchanged; the fixture shows it as "<not text>" because it is not a
    // string.
    custom.insert_or_assign("screen_variant", 2);
    Helper::TrackATTOnboardingPopupAllowEvent(&reason, &custom);

    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0], (PayloadTexts{{"type", "app_start"},
                                       {"screen_variant", "<not text>"},
                                       {"event_name", "pre_att_popup"},
                                       {"action", "allow"}}));
    // The caller's map is the payload.
    EXPECT_EQ(custom.size(), 4u);
    // Seen in the caller's own map after the call. Its four entries are the two put in above plus
    // "event_name" and "action".
    EXPECT_EQ(custom.get("action")->ToString(), "allow");
    // A missing reason is refused before anything is dispatched, so the event count stays at one.
    EXPECT_THROW(Helper::TrackATTOnboardingPopupShowEvent(nullptr, nullptr), std::invalid_argument);
    EXPECT_EQ(events.size(), 1u);
}

TEST_F(AnalyticsHelperTest, StatusesAreLowerCaseNames) {
    const std::vector<std::pair<Status, std::string>> names{{Status::NotDetermined, "notdetermined"},
                                                            {Status::Restricted, "restricted"},
                                                            {Status::Denied, "denied"},
                                                            {Status::Authorized, "authorized"}};
    for (const auto& [status, name] : names) {
        events.clear();
        Helper::TrackATTFunnelPopupShowStepShownEvent(status, "app_start");
        ASSERT_EQ(events.size(), 1u);
        // Index 3 follows "event_name", "step" and "status", so this relies on the fixed order.
        // NotDetermined becomes "notdetermined", without a separator.
        EXPECT_EQ(events[0][3], (std::pair<std::string, std::string>("att_status", name)));
    }
}

}  // namespace
