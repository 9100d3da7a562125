/*
 * Runs the iOS attribution provider through real launches of the attribution service and checks
 * how it opens, continues and closes its conversion-value window. Settings go into the shared
 * context, Launch makes the provider read them, and sends then pass through to the recording
 * bridge. Outcomes are read from four places: the analytics payloads, the bridge's updates, the
 * stored JSON record and the captured log. The pinned clock decides how much of the window is
 * left. Settings, stored records and the user's install state must therefore be in place before
 * Launch, while the clock may move afterwards.
 */
#include "framework/attribution/AppleSKANAttributionProvider.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "framework/attribution/QNDLAppleSKANAppAttributionProviderData.h"
#include "tests/framework/attribution/AttributionFixture.h"

namespace {

using namespace AttributionTest;
using Attr::AppleSKANAttributionProvider;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;
using ::testing::Not;

// The provider sends this key itself when it opens the window. The game's map gives it 0, which is
// why a launch that opens the window leaves "0" as the bridge's first update.
constexpr const char* kFirstInstallKey = "f6e0c134-47f3-4b02-b86b-2070fbb126f3";
constexpr const char* kSkanDataKey = "qndl-skan-attr-data";
// Equals the window limit put by PutGameSettings, so the same constant gives the window's end and
// the distance of the estimate from an accepted update. Changing one without the other breaks
// those expectations.
constexpr std::int64_t kDay = 86400;

// The first (True) answers for enabled and supported, the second for the completed window. Lines
// are matched as whole strings, so the two spaces before the second bracket must stay.
const std::string kNotStarting =
    "DEBUG AppleSKANAttributionProvider is not enabled/supported (True) or attribution window is completed  "
    "(True), not starting...";

class AppleSKANAttributionProviderTest : public AttributionFixture {
protected:
    // The base has to run first, because it renews the singletons that hold the context. Restart
    // reaches this override too, since SetUp is virtual, so the game's settings are back after
    // every Restart.
    void SetUp() override {
        AttributionFixture::SetUp();
        PutGameSettings();
    }

    // The game's settings: a window of a day and a map of event keys, some of them unusable.
    void PutGameSettings() {
        // The numbers and the texts that read as numbers can be sent. The entries "x7",
        // "Negative", "TooBig", "Flag" and "Null" are there to be refused.
        Attr::AttributionEventMap map;
        map.insert(kFirstInstallKey, 0);
        map.insert("SessionCount_1", 1);
        map.insert("SessionCount_2", 2);
        map.insert("Text7", std::string("7"));
        map.insert("Padded8", std::string(" 8 "));
        map.insert("Nine", 9);
        map.insert("Ten", 10);
        map.insert("x7", std::string("x7"));
        map.insert("Negative", -3);
        // Above 2147483647, the largest value the bridge's 32-bit parameter can take.
        map.insert("TooBig", 5000000000LL);
        map.insert("Flag", true);
        map.insert("Null", Base::Value());
        PutSetting(Consts::Context::KeySKANAttributionWindowTimeLimit, 86400);
        PutSetting(Consts::Context::KeySKANCustomEventMap, map);
    }

    // Gives null when the service has no such provider or it is of another type. The result shares
    // ownership, so the provider stays alive in tests that write Skan(Launch()) and keep no
    // service.
    std::shared_ptr<AppleSKANAttributionProvider> Skan(
        const std::shared_ptr<Attr::QNDLAttributionService>& s) {
        return std::dynamic_pointer_cast<AppleSKANAttributionProvider>(s->GetProvider("APPLE-SKAN20"));
    }

    // Each report in short: "init", "attempt", "success" or "fail <reason>".
    std::vector<std::string> Reports() {
        std::vector<std::string> out;
        // A payload is a list of pairs, not a map, so the three fields are picked out by a scan
        // and their position does not matter.
        for (const PayloadTexts& payload : events) {
            std::string method;
            std::string status;
            std::string reason;
            for (const auto& [key, value] : payload) {
                if (key == "method") {
                    method = value;
                } else if (key == "status") {
                    status = value;
                } else if (key == "reason") {
                    reason = value;
                }
            }
            // The init payload has no status, so its method is tested first. Only a failure
            // carries a reason: status "fail" with reason "cv_lower" becomes "fail cv_lower",
            // while an attempt stays "attempt".
            out.push_back(method == "method_init" ? "init" : reason.empty() ? status : status + " " + reason);
        }
        return out;
    }
};

TEST_F(AppleSKANAttributionProviderTest, AFreshInstallReportsItsFirstStartInOrder) {
    const auto service = Launch();
    const auto skan = Skan(service);
    ASSERT_TRUE(skan);

    // The init report goes out before the window opens, so it still shows the unset record. With a
    // start of -1, the time left is -1 + 86400 - kStart, hence 86399 - kStart, a large negative
    // number. The success report comes after the opening and has the full 86400 seconds.
    EXPECT_EQ(events,
              (std::vector<PayloadTexts>{
                  {{"method", "method_init"},
                   {"cv", "-1"},
                   {"attr_win_left", N(86399 - kStart)},
                   {"attr_win_started", "-1"},
                   {"est_attr_time", "-1"}},
                  {{"method", "method_updatecv"}, {"status", "attempt"}, {"crr_cv", "-1"}, {"new_cv", "0"}},
                  {{"method", "method_updatecv"},
                   {"status", "success"},
                   {"cv", "0"},
                   {"attr_win_left", "86400"},
                   {"est_attr_time", N(kStart + kDay)}},
              }));
    EXPECT_EQ(bridge->Updates(), std::vector<std::string>{"0"});
    // Compared as text, so the order of the fields counts as well as their values. "ts" holds the
    // estimate, one window after the update, and "skanTS" the moment the window opened.
    EXPECT_EQ(Stored(kSkanDataKey), "{\"id\":\"APPLE-SKAN20\",\"ts\":" + N(kStart + kDay) +
                                        ",\"status\":0,\"skanStarted\":true,\"skanTS\":" + N(kStart) +
                                        ",\"crrSkanConversionValue\":0}");
    // Persisted twice: with the value, then with the window marked open.
    EXPECT_EQ(std::count(persistence->flushedKeys.begin(), persistence->flushedKeys.end(), kSkanDataKey), 2);
    EXPECT_THAT(ProviderLines(),
                Contains("DEBUG Preparing AppleSKANAttributionProvider to run for the first time..."));
    EXPECT_THAT(
        ProviderLines(),
        Contains("INFO Attribution system is persisted as Version 2, so AppleSKANAttributionProvider is "
                 "enabled..."));

    // A refused update reports its attempt and its failure with the record's numbers.
    events.clear();
    // 100 seconds into the window leave 86400 - 100 = 86300. The estimate stays at kStart + kDay,
    // because only an accepted update moves it. The value sent is 0 again, and equal is not
    // higher.
    now += 100;
    EXPECT_FALSE(
        service->GetProvider("APPLE-SKAN20")->SendAttributionProviderEvent(kFirstInstallKey, nullptr));
    EXPECT_EQ(events,
              (std::vector<PayloadTexts>{
                  {{"method", "method_updatecv"}, {"status", "attempt"}, {"crr_cv", "0"}, {"new_cv", "0"}},
                  {{"method", "method_updatecv"},
                   {"status", "fail"},
                   {"reason", "cv_lower"},
                   {"cv", "0"},
                   {"attr_win_left", "86300"},
                   {"est_attr_time", N(kStart + kDay)}},
              }));
}

TEST_F(AppleSKANAttributionProviderTest, SendsRaiseTheValueOnlyUpwardsAndOnlyWithinTheWindow) {
    struct Step {
        std::int64_t at;  // seconds after the first start
        const char* key;
        bool accepted;
        std::vector<std::string> reports;
        std::int32_t value;  // the current value afterwards
    };
    // All rows run against one provider in this order, so each starts from the value the row
    // before left. "Negative" is below the current 7 yet gives no "fail cv_lower": unusable values
    // are turned away before the comparison and before the attempt is reported.
    const std::vector<Step> steps{
        {10, "SessionCount_2", true, {"attempt", "success"}, 2},
        {20, "SessionCount_2", false, {"attempt", "fail cv_lower"}, 2},  // equal counts as lower
        {30, "SessionCount_1", false, {"attempt", "fail cv_lower"}, 2},
        {40, "Text7", true, {"attempt", "success"}, 7},  // a text that is a number
        {50, "x7", false, {}, 7},                        // refused without a report
        {50, "Negative", false, {}, 7},
        {50, "TooBig", false, {}, 7},
        {50, "Flag", false, {}, 7},
        {50, "Null", false, {}, 7},
        {50, "Unregistered", false, {}, 7},
        {50, "", false, {}, 7},
        {60, "Padded8", true, {"attempt", "success"}, 8},
        {kDay, "Nine", true, {"attempt", "success"}, 9},  // the window's last second
        {kDay + 1, "Ten", false, {}, 9},                  // over: not usable, no report
        {kDay + 2, "Ten", false, {}, 9},
    };
    const auto service = Launch();
    const auto skan = Skan(service);
    ASSERT_TRUE(skan);
    // The launch has already sent the first-install value, so both expectations start from its
    // result.
    std::vector<std::string> updates{"0"};
    std::int64_t estimate = kStart + kDay;
    for (const Step& step : steps) {
        SCOPED_TRACE(std::string(step.key) + " at +" + N(step.at));
        events.clear();
        now = kStart + step.at;
        EXPECT_EQ(skan->SendAttributionProviderEvent(step.key, nullptr), step.accepted);
        EXPECT_EQ(Reports(), step.reports);
        // An accepted send moves the estimate to a full window after itself. "SessionCount_2" at
        // +10 gives kStart + 86410, and the refused sends at +20 and +30 leave it there.
        if (step.accepted) {
            updates.push_back(std::to_string(step.value));
            estimate = now + kDay;
        }
        // The whole history is compared, not just the last entry, so a refused step that still
        // reached the bridge would show up here.
        EXPECT_EQ(bridge->Updates(), updates);
        EXPECT_EQ(skan->Data()->CurrentConversionValue, step.value);
        EXPECT_EQ(skan->Data()->EstimatedAttributionTimestamp, estimate);
    }
    // The window ended with an estimate: the record is attributed, and that is persisted.
    EXPECT_EQ(skan->Data()->AttributionStatus, Attr::QNDLAttributionStatus::Attributed);
    // Reading the stored text back and comparing it with the live record shows that the last
    // change of status was saved too, not only made in memory.
    const auto stored = Attr::QNDLAppleSKANAppAttributionProviderData::FromJson(Stored(kSkanDataKey));
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(*stored, *skan->Data());
    EXPECT_THAT(ProviderLines(), Contains(kNotStarting));
    // Once completed, completed for good, even with the clock set back.
    now = kStart;
    // At this clock the whole 86400 seconds would be left again, so the answer cannot come from
    // the time alone; the completion has to be remembered.
    EXPECT_TRUE(skan->IsAttributionWindowCompleted());
    EXPECT_FALSE(skan->IsUsable());
}

// A send asks the bridge for support twice: once before reporting the attempt and once more before
// updating. The hook changes the world at the second question, which is the only way to get past
// the first check and still be refused for these reasons.
TEST_F(AppleSKANAttributionProviderTest, TheUpdateNamesWhyItWasRefusedWhenUsabilityEndsMidway) {
    struct Case {
        const char* name;
        std::function<void(int call)> onSupported;
        const char* reason;
    };
    // The hooks capture the fixture, not a bridge, because Restart replaces the bridge for every
    // row. In the second row support stays true and only the clock jumps, to 5 seconds past the
    // window's end.
    const std::vector<Case> cases{
        {"support lost", [this](int call) { bridge->supported = call < 2; }, "fail not_supported"},
        {"window over", [this](int call) { now = call < 2 ? kStart + 5 : kStart + kDay + 5; },
         "fail attr_window_completed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PutGameSettings();
        const auto service = Launch();
        const auto skan = Skan(service);
        events.clear();
        // The hook is set only after the launch, whose own support questions would otherwise use
        // up the call numbers. With the count at 0, the send's first question is call 1.
        bridge->supportedCalls = 0;
        bridge->onSupported = c.onSupported;
        EXPECT_FALSE(skan->SendAttributionProviderEvent("SessionCount_2", nullptr));
        EXPECT_EQ(Reports(), (std::vector<std::string>{"attempt", c.reason}));
        // Still the 0 from the launch: the refusal comes before the record or the bridge is
        // touched.
        EXPECT_EQ(skan->Data()->CurrentConversionValue, 0);
        EXPECT_EQ(bridge->Updates(), std::vector<std::string>{"0"});
    }
}

// All three launches share the fixture's persistence, which is how the window passes from one to
// the next.
TEST_F(AppleSKANAttributionProviderTest, ASecondLaunchContinuesTheStoredWindow) {
    {
        const auto first = Launch();
        now = kStart + 100;
        ASSERT_TRUE(Skan(first)->SendAttributionProviderEvent("SessionCount_1", nullptr));
        first->Destroy();
    }
    events.clear();
    // A user who is no longer a first install stays enabled only because the first launch
    // persisted system version 2. Without that stored version the provider would be disabled, as
    // in the "older installation" case below.
    user->firstInstall = false;
    now = kStart + 200;
    const auto second = Launch();
    // The window still counts from kStart, so 86400 - 200 = 86200 seconds are left. The estimate
    // comes from the accepted send at +100, not from this launch.
    const auto skan = Skan(second);
    // No new window: the start reports the stored state and sends nothing.
    EXPECT_EQ(events, (std::vector<PayloadTexts>{{{"method", "method_init"},
                                                  {"cv", "1"},
                                                  {"attr_win_left", N(kDay - 200)},
                                                  {"attr_win_started", N(kStart)},
                                                  {"est_attr_time", N(kStart + 100 + kDay)}}}));
    EXPECT_EQ(bridge->Updates(), (std::vector<std::string>{"0", "1"}));
    EXPECT_TRUE(skan->SendAttributionProviderEvent("SessionCount_2", nullptr));

    // A later launch after the window finds it completed and never starts again.
    second->Destroy();
    events.clear();
    // One second past the window. The earlier sends left an estimate, so this start marks the
    // record attributed, and it does so without even an init report.
    now = kStart + kDay + 1;
    const auto third = Launch();
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(ProviderLines(), Contains(kNotStarting));
    EXPECT_FALSE(Skan(third)->SendAttributionProviderEvent("Ten", nullptr));
    EXPECT_EQ(Skan(third)->Data()->AttributionStatus, Attr::QNDLAttributionStatus::Attributed);
}

TEST_F(AppleSKANAttributionProviderTest, StoredRecordsOpenOrKeepTheWindow) {
    struct Case {
        const char* name;
        std::string stored;
        bool opensWindow;                    // a first-install send at this start
        Attr::QNDLAttributionStatus status;  // afterwards
    };
    // Opened two days ago with a window of one day, so it is over; "ts" at -1 means there is no
    // estimate.
    const std::string completedWithoutEstimate =
        "{\"id\":\"APPLE-SKAN20\",\"ts\":-1,\"status\":0,\"skanStarted\":true,\"skanTS\":" +
        N(kStart - 2 * kDay) + ",\"crrSkanConversionValue\":3}";
    const std::string notStarted =
        "{\"id\":\"APPLE-SKAN20\",\"ts\":-1,\"status\":0,\"skanStarted\":false,\"skanTS\":-1,"
        "\"crrSkanConversionValue\":-1}";
    // "skanStarted" is a text instead of a boolean in the damaged record. That record and the text
    // that is not JSON are treated like no record at all, so the window opens afresh rather than
    // the start failing.
    const std::vector<Case> cases{
        {"damaged", "{\"id\":\"APPLE-SKAN20\",\"ts\":-1,\"status\":0,\"skanStarted\":\"yes\"}", true,
         Attr::QNDLAttributionStatus::NotAttributed},
        {"not JSON", "skan", true, Attr::QNDLAttributionStatus::NotAttributed},
        {"window never opened", notStarted, true, Attr::QNDLAttributionStatus::NotAttributed},
        // The window is over, but there is no estimate to attribute.
        {"completed without an estimate", completedWithoutEstimate, false,
         Attr::QNDLAttributionStatus::NotAttributed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PutGameSettings();
        user->firstInstall = false;
        // The user is not a first install, so the stored version 2 is what keeps the provider
        // enabled. It must be written before Launch, as must the record itself.
        persistence->SetString("qndl-attribution-app-data",
                               "{\"fit\":" + N(kStart - 10) + ",\"systemVersion\":2}", false);
        persistence->SetString(kSkanDataKey, c.stored, false);
        persistence->flushedKeys.clear();
        const auto skan = Skan(Launch());
        EXPECT_EQ(bridge->Updates(),
                  c.opensWindow ? std::vector<std::string>{"0"} : std::vector<std::string>{});
        ASSERT_TRUE(skan->Data().has_value());
        EXPECT_EQ(skan->Data()->AttributionStatus, c.status);
        if (c.opensWindow) {
            EXPECT_EQ(skan->Data()->SKANAttributionProcessStartTimestamp, kStart);
            EXPECT_TRUE(skan->Data()->IsSKANAttributionProcessStarted);
        } else {
            // A finished window without an estimate has nothing to change, so the stored text
            // stays identical and the launch flushes no key at all.
            EXPECT_EQ(Stored(kSkanDataKey), c.stored);
            EXPECT_THAT(persistence->flushedKeys, IsEmpty());
        }
    }
}

TEST_F(AppleSKANAttributionProviderTest, ADisabledOrUnsupportedProviderNeverSends) {
    struct Case {
        const char* name;
        bool firstInstall;
        bool supported;
        std::vector<std::string> lines;  // what the provider logs about it
    };
    // The two rows fail different halves of the first condition: the older installation is
    // supported but not enabled, the other device is enabled but not supported. Both log (False)
    // for it, and (False) again for the window, which never opened.
    const std::vector<Case> cases{
        {"older installation",
         false,
         true,
         {"INFO Attribution system is persisted as Version 1, so AppleSKANAttributionProvider is disabled...",
          "DEBUG AppleSKANAttributionProvider is not enabled/supported (False) or attribution window is "
          "completed  "
          "(False), not starting..."}},
        {"device without SKAdNetwork",
         true,
         false,
         {"DEBUG AppleSKANAttributionProvider is not enabled/supported (False) or attribution window is "
          "completed  "
          "(False), not starting..."}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PutGameSettings();
        user->firstInstall = c.firstInstall;
        bridge->supported = c.supported;
        const auto skan = Skan(Launch());
        EXPECT_FALSE(skan->Data().has_value());
        EXPECT_FALSE(skan->SendAttributionProviderEvent("SessionCount_2", nullptr));
        EXPECT_THAT(bridge->Updates(), IsEmpty());
        EXPECT_THAT(events, IsEmpty());
        EXPECT_EQ(Stored(kSkanDataKey), "<none>");
        for (const std::string& line : c.lines) {
            EXPECT_THAT(ProviderLines(), Contains(line));
        }
    }
}

TEST_F(AppleSKANAttributionProviderTest, AwakeTakesTheWindowAndTheMapFromTheContext) {
    struct Case {
        const char* name;
        Base::Value window;  // null: not set
        Base::Value firstInstallValue;
        std::int32_t expectedWindow;
        std::string expectedFirstValue;
    };
    // A window text of "100" is not converted, unlike the texts in the event map; it falls back to
    // 86400 just as a missing setting does. A missing first-install key falls back to 0.
    const std::vector<Case> cases{
        {"game settings", 86400, 0, 86400, "0"},
        {"short window", 100, 0, 100, "0"},
        {"no window setting", Base::Value(), 0, 86400, "0"},
        {"window of the wrong type", std::string("100"), 0, 86400, "0"},
        {"first-install key with its own value", 86400, 5, 86400, "5"},
        {"first-install key missing from the map", 86400, Base::Value(), 86400, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Restart has already put the game's settings through SetUp, so the context is started
        // over. A leftover limit of 86400 would equal the expected default and hide whether the
        // row without a window setting works.
        Context::GetInstance().CreateContext(Consts::Context::Name, true);
        if (c.window.HasValue()) {
            PutSetting(Consts::Context::KeySKANAttributionWindowTimeLimit, c.window);
        }
        Attr::AttributionEventMap map;
        map.insert("SessionCount_1", 1);
        if (c.firstInstallValue.HasValue()) {
            map.insert(kFirstInstallKey, c.firstInstallValue);
        }
        PutSetting(Consts::Context::KeySKANCustomEventMap, map);

        const auto skan = Skan(Launch());
        EXPECT_EQ(skan->AttributionWindowTimeLimit(), c.expectedWindow);
        // The map's entries in its order, the first-install key added at the end when missing.
        const std::vector<std::string> keys = skan->RegisteredEvents().keys();
        EXPECT_EQ(keys.size(), 2u);
        EXPECT_EQ(keys[0], "SessionCount_1");
        // The same value is checked in the registered map and at the bridge, since the start sends
        // whatever the map holds for this key.
        EXPECT_EQ(skan->RegisteredEvents().get(kFirstInstallKey)->ToString(), c.expectedFirstValue);
        EXPECT_EQ(bridge->Updates(), std::vector<std::string>{c.expectedFirstValue});
        EXPECT_THAT(ProviderLines(), Contains("DEBUG Attribution event registered [key:SessionCount_1, "
                                              "defaultEventValue:1]"));
        // The window closes that many seconds after it opened, not before.
        now = kStart + c.expectedWindow;
        // With a window of 100, the provider is still open at +100 and completed at +101. The open
        // check has to come first, because a completion once seen is kept.
        EXPECT_FALSE(skan->IsAttributionWindowCompleted());
        now += 1;
        EXPECT_TRUE(skan->IsAttributionWindowCompleted());
    }
}

// The launch has already registered the map from the context, so "SessionCount_1" is taken with 1
// and the later 40 is ignored. "Late" is new and keeps its first 40, which can be sent because it
// is above the current 0.
TEST_F(AppleSKANAttributionProviderTest, TheFirstRegistrationOfAKeyWins) {
    const auto skan = Skan(Launch());
    skan->RegisterAttributionProviderEvent("SessionCount_1", 40);
    skan->RegisterAttributionProviderEvent("Late", 40);
    skan->RegisterAttributionProviderEvent("Late", 50);
    EXPECT_EQ(skan->RegisteredEvents().get("SessionCount_1")->ToString(), "1");
    EXPECT_EQ(skan->RegisteredEvents().get("Late")->ToString(), "40");
    EXPECT_TRUE(skan->SendAttributionProviderEvent("Late", nullptr));
    EXPECT_EQ(bridge->Updates(), (std::vector<std::string>{"0", "40"}));
}

TEST_F(AppleSKANAttributionProviderTest, TheTimeLeftIsMeasuredFromTheWindowStart) {
    const auto skan = Skan(Launch());
    now = kStart + 1000;
    EXPECT_EQ(skan->GetAttributionWindowTimeLeft(), kDay - 1000);
    // The time left is not cut off at zero: 86400 - 86450 gives -50.
    now = kStart + kDay + 50;
    EXPECT_EQ(skan->GetAttributionWindowTimeLeft(), -50);
}

// Both 1700000000 minus the smallest 64-bit value and the largest value plus 86400 lie outside the
// 64-bit range, and signed overflow is undefined in C++. The window arithmetic must still place
// the earliest start as long over and the latest as not over.
TEST_F(AppleSKANAttributionProviderTest, ExtremeStoredTimesDoNotOverflow) {
    struct Case {
        const char* name;
        std::int64_t skanTs;
        bool completed;
    };
    const std::vector<Case> cases{
        {"earliest", std::numeric_limits<std::int64_t>::min(), true},
        {"latest", std::numeric_limits<std::int64_t>::max(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PutGameSettings();
        user->firstInstall = false;
        persistence->SetString("qndl-attribution-app-data", "{\"fit\":1,\"systemVersion\":2}", false);
        // The estimate is put at the upper limit as well, so any sum that builds on it is
        // exercised along with the start time.
        persistence->SetString(
            kSkanDataKey,
            "{\"id\":\"APPLE-SKAN20\",\"ts\":" + N(std::numeric_limits<std::int64_t>::max()) +
                ",\"status\":0,\"skanStarted\":true,\"skanTS\":" + N(c.skanTs) +
                ",\"crrSkanConversionValue\":3}",
            false);
        const auto skan = Skan(Launch());
        // The two calls after this check are made only to run their arithmetic on the extreme
        // times; their results are not compared.
        EXPECT_EQ(skan->IsAttributionWindowCompleted(), c.completed);
        (void)skan->GetAttributionWindowTimeLeft();
        (void)skan->SendAttributionProviderEvent("Ten", nullptr);
    }
}

TEST_F(AppleSKANAttributionProviderTest, RevenueIsNotTracked) {
    const auto skan = Skan(Launch());
    // Drops the launch's own reports, so the empty list below speaks for the revenue call alone.
    events.clear();
    skan->SendRevenueEvent(199, "USD", nullptr);
    EXPECT_THAT(events, IsEmpty());
    EXPECT_THAT(ProviderLines(),
                Contains("DEBUG SendRevenueEvent called... AppleSKANAttributionProvider does not "
                         "support tracking revenue, so skipping this call"));
    EXPECT_EQ(skan->GetProviderId(), "APPLE-SKAN20");
}

// Built by hand because Launch would also call Start. Awake alone registers the events, so the key
// is known and the refusal comes from the record that does not exist yet.
TEST_F(AppleSKANAttributionProviderTest, ASendBeforeTheStartIsRefused) {
    auto service = std::make_shared<Attr::QNDLAttributionService>(Device(Platform::Ios));
    // The provider gets a plain pointer to the service. The service is declared first and is
    // therefore destroyed last, after the provider.
    AppleSKANAttributionProvider skan(service.get(), persistence, nullptr, Device(Platform::Ios));
    skan.Awake();
    EXPECT_FALSE(skan.SendAttributionProviderEvent("SessionCount_1", nullptr));
    EXPECT_THAT(bridge->Updates(), IsEmpty());
    EXPECT_FALSE(skan.Data().has_value());
}

}  // namespace
