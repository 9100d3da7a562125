// The game's analytics events on their own: what each operation tracks (name and payload, the
// number forms), the constant payload values without a client, and the retention events of the
// attribution SDK against a pinned clock.

#include "game/rules/Analytics/AnalyticsGameUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/DateTime.h"
#include "engine/Debug.h"
#include "framework/analytics/ZVA.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/persistence/PersistencyService.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Records/GameSessionData.h"
#include "game/rules/Services/DataProvider.h"
#include "tests/support/SilentAnalyticsService.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using Corvane::Framework::Services::Analytics::AnalyticsTextMap;
using Corvane::Framework::Services::Analytics::IAnalyticsAdapter;
using Corvane::Framework::Services::Analytics::IAnalyticsService;
using Corvane::Framework::Services::Persistence::IPersistencyService;
using Corvane::Framework::Services::Persistence::PersistencyService;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Pairs = std::vector<std::pair<std::string, std::string>>;

// Keeps each tracked event as its name and its payload's pairs; "<null>" marks a null payload.
class RecordingAnalytics final : public TestSupport::SilentAnalyticsService {
public:
    // One TrackEvent call in a form that can be compared. The payload is a list, so the defaulted
    // equality also checks the order in which the map yields its pairs; swapping two keys in an
    // event makes its case fail.
    struct Tracked {
        std::string name;
        Pairs payload;
        bool operator==(const Tracked&) const = default;
    };
    std::vector<Tracked> events;

    void TrackEvent(const std::string& eventName, const AnalyticsTextMap* eventData) override {
        Tracked t{eventName, {}};
        // A null payload and an empty one are different results: null leaves a single marker pair,
        // while an empty map leaves the list empty.
        if (eventData == nullptr) {
            t.payload.emplace_back("<null>", "");
        } else {
            for (const auto& [key, value] : *eventData) {
                // A value can be absent from its key. The marker keeps that apart from a value
                // that is empty text.
                t.payload.emplace_back(key, value.value_or("<none>"));
            }
        }
        events.push_back(std::move(t));
    }
};

// A recording analytics service and an in-memory persistence service in the locator, the log
// captured.
class AnalyticsGameUtilsTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        // The capture begins before the services load, so anything they log while starting also
        // counts in the totals that the tests check.
        capture.emplace();
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs with only
        // part of its services.
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
            ServiceBatch().Add<IAnalyticsService>(analytics).Add<IPersistencyService>(db)));
    }
    void TearDown() override {
        // Undoes the clock that LaunchAt pins. RetentionEventsTest has no TearDown of its own and
        // relies on this one; without it a pinned time would stay in force for later tests. The
        // remaining steps reverse the order of SetUp.
        Base::Clock::Reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // The reference is good for as long as the game context holds this session, so a test fills it
    // right away and doesn't keep it past RemoveGameSession.
    GameSessionData& StartSession() {
        auto data = std::make_shared<GameSessionData>();
        Contexts::sharedInstance().game().SetGameSession(data);
        return *data;
    }

    // Held here as well as in the locator, so that a test can read the events after the code under
    // test has reached the service through the locator.
    std::shared_ptr<RecordingAnalytics> analytics = std::make_shared<RecordingAnalytics>();
    // Built with no adapters. Flags last as long as this object: through several launches within
    // one test, but not into the next test, which gets a new fixture.
    std::shared_ptr<PersistencyService> db =
        std::make_shared<PersistencyService>(std::vector<PersistencyService::AdapterPtr>{});
    std::optional<Engine::ScopedLogCapture> capture;
};

using Tracked = RecordingAnalytics::Tracked;

TEST_F(AnalyticsGameUtilsTest, EachOperationTracksItsEventWithTextValues) {
    struct Case {
        const char* name;
        std::function<void(GameSessionData&)> session;  // fills the running session
        std::function<void()> send;
        Tracked expected;
    };
    // Numbers are expected as text and booleans as "True" or "False", since a payload carries
    // nothing but text.
    const std::vector<Case> cases = {
        {"a new game starts",
         [](GameSessionData& s) { s.startType = "startgame"; },
         AnalyticsGameUtils::SendStartEvent,
         {"start", {{"type", "startgame"}}}},
        {"a saved game resumes",
         [](GameSessionData& s) { s.startType = "resumegame"; },
         AnalyticsGameUtils::SendStartEvent,
         {"start", {{"type", "resumegame"}}}},
        {"a game ends at home with a high score",
         [](GameSessionData& s) {
             s.endType = "backtomenu";
             s.duration = 12.5f;
             s.movesCount = 7;
             s.blocksDestroyed = 31;
             // Larger than 4,294,967,295, the top of an unsigned 32-bit integer, so narrowing the
             // score anywhere on its way to the text would change the digits.
             s.score = 5'000'000'123LL;
             s.isHighscore = true;
             s.groupsDestroyed = 4;
             s.blocksDestroyedWithRV = 9;
             s.blocksPlaced = 40;  // not reported
         },
         AnalyticsGameUtils::SendEndGameEvent,
         {"endgame",
          {{"type", "backtomenu"},
           {"duration", "12.5"},
           {"moves_count", "7"},
           {"block_destroyed", "31"},
           {"score", "5000000123"},
           {"is_highscore", "True"},
           {"groups_destroyed", "4"},
           {"block_destroyed_with_rv", "9"}}}},
        {"a lost game of a third of a second",
         [](GameSessionData& s) {
             s.endType = "lose";
             // The nearest float is about 0.33333334; cut to seven significant digits it reads
             // 0.3333333. The fields left unset show that a fresh session reports zeros and
             // "False".
             s.duration = 1.0f / 3.0f;
         },
         AnalyticsGameUtils::SendEndGameEvent,
         {"endgame",
          {{"type", "lose"},
           {"duration", "0.3333333"},
           {"moves_count", "0"},
           {"block_destroyed", "0"},
           {"score", "0"},
           {"is_highscore", "False"},
           {"groups_destroyed", "0"},
           {"block_destroyed_with_rv", "0"}}}},
        {"a menu button",
         nullptr,
         [] { AnalyticsGameUtils::SendUIEvent("sound_off", "SettingsMenu"); },
         {"ui", {{"type", "sound_off"}, {"screen", "SettingsMenu"}}}},
        {"a tutorial move",
         nullptr,
         [] { AnalyticsGameUtils::SendTutorialEvent("tutorial_1", "2"); },
         {"tutorial_funnel", {{"type", "tutorial_1"}, {"step", "2"}}}},
        {"a booster step",
         nullptr,
         [] { AnalyticsGameUtils::SendRewardedEvent("destroy_block", "fail_to_fill"); },
         {"rewarded_funnel", {{"type", "destroy_block"}, {"step", "fail_to_fill"}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->events.clear();
        // Each case starts without a session, so the values of an earlier case can't reach a later
        // one.
        Contexts::sharedInstance().game().RemoveGameSession();
        // An empty function means that no session runs. The menu, tutorial and booster cases use
        // this, which shows that their events don't depend on one.
        if (c.session) {
            c.session(StartSession());
        }
        c.send();
        // Matches exactly one event, so a second event sent along with the expected one fails the
        // case as well.
        EXPECT_THAT(analytics->events, ElementsAre(c.expected));
    }
}

TEST_F(AnalyticsGameUtilsTest, DurationsAreWrittenWithAtMostSevenSignificantDigits) {
    struct Case {
        float seconds;
        const char* text;
    };
    // The digits are counted from the first nonzero one, not after the point: 61.016666 rounds to
    // 61.01667 and 123456.78 to 123456.8. Very large and very small values switch to an exponent
    // of at least two digits, as in 9.876543E+07 and 1E-05.
    const Case cases[] = {
        {0.0f, "0"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {61.016666f, "61.01667"},
        {123456.78f, "123456.8"},
        {98765432.0f, "9.876543E+07"},
        {0.00001f, "1E-05"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AnalyticsGameUtils::FloatText(c.seconds), c.text) << c.text;
    }
}

TEST_F(AnalyticsGameUtilsTest, WithoutARunningSessionStartAndEndSendNothing) {
    AnalyticsGameUtils::SendStartEvent();
    AnalyticsGameUtils::SendEndGameEvent();
    EXPECT_THAT(analytics->events, IsEmpty());
    // One warning for each of the two calls: a missing session is reported, not passed over in
    // silence.
    EXPECT_EQ(capture->Sink().Count(Engine::LogType::Warning), 2u);
}

TEST_F(AnalyticsGameUtilsTest, ConstantPayloadWithoutAClientWarnsAndAddsNothing) {
    // The precondition of the test. With a client configured, InitializeConstantEvents would not
    // be on the path that warns.
    ASSERT_EQ(Corvane::Framework::Services::Analytics::SDK::ZVA::Config(), nullptr);
    AnalyticsGameUtils::InitializeConstantEvents();
    const std::vector<std::string> warnings = capture->Sink().Lines(Engine::LogType::Warning);
    // Fatal, because the next check reads the first element. Both payload keys have to be named in
    // a single warning.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_THAT(warnings[0], HasSubstr("\"game_index\" and \"skin_id\" are not added"));
    EXPECT_THAT(analytics->events, IsEmpty());
}

// The retention events: the days since the save's creation at the launch, the flags stored.
class RetentionEventsTest : public AnalyticsGameUtilsTest {
protected:
    // 24 * 60 * 60 * 1000 milliseconds.
    static constexpr std::int64_t kDay = 86'400'000;
    // 2026-03-01 12:00:00 on the pinned clock (local time equals UTC then).
    static constexpr std::int64_t kCreated = 1'772'366'400'000;

    void SetUp() override {
        AnalyticsGameUtilsTest::SetUp();
        // A second batch on top of the one from the base fixture, so analytics and persistence are
        // already in place when the data provider arrives.
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<DataProvider>(data)));
    }
    void LaunchAt(std::int64_t unixMilliseconds) {
        // The lambda holds its own copy of the time, so the clock stands still at that moment
        // until the next LaunchAt or the TearDown.
        Base::Clock::SetOverride([unixMilliseconds] { return unixMilliseconds; });
        AttributionSdkEventUtils::OnLaunch();
    }
    std::vector<std::string> Sent() const {
        std::vector<std::string> names;
        for (const Tracked& t : analytics->events) {
            // Checked here for every event of every retention test: these events are sent with a
            // null payload, not with an empty map.
            EXPECT_THAT(t.payload, ElementsAre(std::pair<std::string, std::string>("<null>", ""))) << t.name;
            names.push_back(t.name);
        }
        return names;
    }

    std::shared_ptr<DataProvider> data = std::make_shared<DataProvider>();
};

TEST_F(RetentionEventsTest, EachWindowIsHalfOpenAndSentOncePerInstallation) {
    // Month, day, year. This is the same moment as kCreated, so the offsets below are exact ages
    // of the save.
    data->currentData = std::make_shared<SaveData>("1.0.0", "03/01/2026 12:00:00", "03/01/2026 12:00:00");
    struct Case {
        const char* name;
        std::int64_t sinceCreation;
        std::vector<std::string> sent;
    };
    // One installation launched again and again: each flag, once set, holds.
    const std::vector<Case> launches = {
        {"the first day", kDay - 1, {}},
        {"one day on", kDay, {"event_day_1"}},
        {"the same window again", kDay + kDay / 2, {}},
        {"just before the seventh day", 7 * kDay - 1, {}},
        {"the last moment of the seventh day", 8 * kDay - 1, {"event_day_7"}},
        {"eight days on", 8 * kDay, {}},
        {"thirty days on", 30 * kDay + 1000, {"event_day_30"}},
        {"thirty-one days on", 31 * kDay, {}},
    };
    for (const Case& c : launches) {
        SCOPED_TRACE(c.name);
        // Only the recorded events are cleared. The store keeps its flags, which is what makes
        // these launches one installation.
        analytics->events.clear();
        LaunchAt(kCreated + c.sinceCreation);
        EXPECT_EQ(Sent(), c.sent);
    }
    for (const char* flag : {"event_day_1", "event_day_7", "event_day_30"}) {
        EXPECT_TRUE(db->GetBool(flag, false)) << flag;
    }
}

TEST_F(RetentionEventsTest, AWindowMissedIsNotSentLaterAndAFlagSetBeforeHolds) {
    data->currentData = std::make_shared<SaveData>("1.0.0", "03/01/2026 12:00:00", "03/01/2026 12:00:00");
    // Set by hand before any launch, so the flag alone has to hold back the event.
    db->SetBool("event_day_7", true, true);
    // The first moment of the day 7 window, where the event would go out if the flag were not set.
    LaunchAt(kCreated + 7 * kDay);
    EXPECT_THAT(Sent(), IsEmpty());
    // Day 1 was never launched on: day 30 sends its own event only.
    LaunchAt(kCreated + 30 * kDay);
    EXPECT_THAT(Sent(), ElementsAre("event_day_30"));
    // A skipped window leaves its flag unset as well; the flag records an event that was sent, not
    // a day that has passed.
    EXPECT_FALSE(db->GetBool("event_day_1", false));
}

TEST_F(RetentionEventsTest, WithoutAReadableCreationDateTheDaysCountFromNow) {
    struct Case {
        const char* name;
        std::optional<std::string> createDate;  // none: no save was read
        std::size_t warnings;
    };
    // A missing save and an empty date are ordinary states and stay silent. Text that is present
    // but can't be read as a date gives one warning.
    const Case cases[] = {
        {"no save read", std::nullopt, 0},
        {"a save without its date", "", 0},
        {"not a date", "yesterday", 1},
        {"no such day", "02/30/2026 12:00:00", 1},
        {"a sign in a field", "+3/01/2026 12:00:00", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        analytics->events.clear();
        // Cleared for each case, so that the count below belongs to this launch alone.
        capture->Sink().Clear();
        // A null pointer stands for no save, which is a different state from a save whose date is
        // empty.
        data->currentData =
            c.createDate ? std::make_shared<SaveData>("1.0.0", *c.createDate, *c.createDate) : nullptr;
        LaunchAt(kCreated + 40 * kDay);
        EXPECT_THAT(Sent(), IsEmpty());
        EXPECT_EQ(capture->Sink().Count(Engine::LogType::Warning), c.warnings);
    }
    EXPECT_FALSE(db->GetBool("event_day_1", false));
}

TEST(RetentionDateTest, TheSavesDateFormReadsBack) {
    const Base::DateTime t{2024, 2, 29, 23, 59, 58};
    // ParseSaveDate has to accept exactly what DateTime::ToString writes. A leap day near midnight
    // tests the calendar and all the time fields together.
    EXPECT_EQ(AttributionSdkEventUtils::ParseSaveDate(t.ToString()), t.ToUnixMilliseconds());
    // 2023 is not a leap year: the day is refused and not rolled over to March 1. The same goes
    // for hour 24 below, which doesn't become midnight of the next day.
    EXPECT_EQ(AttributionSdkEventUtils::ParseSaveDate("02/29/2023 00:00:00"), std::nullopt);
    EXPECT_EQ(AttributionSdkEventUtils::ParseSaveDate("2024-02-29 23:59:58"), std::nullopt);
    EXPECT_EQ(AttributionSdkEventUtils::ParseSaveDate("02/29/2024 24:00:00"), std::nullopt);
}

}  // namespace
