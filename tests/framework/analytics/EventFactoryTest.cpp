/*
 * Checks how an analytics record is put together from a session, a kind, optional parameters and a
 * configuration, often by comparing the complete JSON text. The fixture pins the time zone, the
 * clock and the system information, then opens a session at kStart, so timestamps and session ages
 * are exact numbers. Tests move the clock, call EventFactory::CreateEvent and look at the details,
 * which depend on the kind, and at the payload. A payload grows in a fixed order: the caller's
 * parameters, the values of providers registered in the configuration, then "o" and "t".
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/analytics/AnalyticsErrors.h"
#include "framework/analytics/AppSystemInfo.h"
#include "framework/analytics/EventFactory.h"
#include "framework/analytics/Libraries/EventUtils.h"
#include "framework/analytics/Libraries/File/DictionaryFile.h"
#include "framework/analytics/Session.h"
#include "tests/framework/analytics/AnalyticsTestSupport.h"

namespace {

using namespace AnalyticsTest;
using SDK::Event;
using SDK::EventFactory;
using SDK::Session;
using SDK::TextMap;
using SDK::ZVAConfig;
using SDK::Enums::EventType;
using SDK::Libraries::EventUtils;
using SDK::Libraries::File::DictionaryFile;

// Tests set the clock to kStart plus a few seconds, and that offset is what a record shows as the
// session's age "st".
constexpr std::int64_t kStart = 1700000000;

// Gives the keys in the map's own order, so comparing the result checks order as well as content.
std::vector<std::string> Keys(const TextMap& map) {
    return map.keys();
}

class EventFactoryTest : public AnalyticsFixture {
protected:
    // POSIX zone strings count the offset westwards, so the "-5:30" below means five and a half
    // hours ahead of UTC, which install records show as "05:30:00".
    void SetUp() override {
        AnalyticsFixture::SetUp();
        ::setenv("TZ", "<+0530>-5:30", 1);
        // Has to come before the session is built, since session ages are counted from this
        // moment.
        SetClock(kStart);
        SDK::AppSystemInfo::Current(std::make_shared<FixedSystemInfo>("Pixel 7", "Android OS 14 / API-34"));
        store = std::make_shared<DictionaryFile>("store", "", "");
        session.emplace(store);
        config.SetApplicationId("com.corvane.tessara").SetUserId("user-1").SetApplicationVersion("1.4.0");
    }
    // Removing the variable is not enough, because the C library keeps the zone it has read; tzset
    // makes it look again, so later tests in this process do not inherit +05:30.
    void TearDown() override {
        ::unsetenv("TZ");
        ::tzset();
        AnalyticsFixture::TearDown();
    }

    std::shared_ptr<DictionaryFile> store;
    // Optional only to delay construction: the session needs the store, which does not exist until
    // SetUp.
    std::optional<Session> session;
    ZVAConfig config{true};
};

TEST_F(EventFactoryTest, AnInstallRecordHasTheSixDetailsAndNoPayload) {
    // Sets the advertising id alone. The other identifier is still listed in the details, as null,
    // so the set of keys stays the same for every device.
    config.SetIDFA("ad-id");
    // Seven seconds after the start, so "t" is 1700000007 and "st" is "7".
    SetClock(kStart + 7);
    const Event ev =
        EventFactory::CreateEvent(*session, EventType::Install, std::nullopt, std::nullopt, 0, config);
    EXPECT_EQ(ev.ToJson(),
              R"({"t":1700000007,"u":"user-1","a":"com.corvane.tessara","e":"i","s":{"i":"1","st":"7"},)"
              R"("d":{"idfa_gaid":"ad-id","idfv":null,"device":"Pixel 7","os":"Android OS 14 / API-34",)"
              R"("app_version":"1.4.0","tz":"05:30:00"},"p":null})");
}

TEST_F(EventFactoryTest, EachKindHasItsCodeAndDetails) {
    struct Case {
        EventType type;
        const char* code;
        std::vector<std::string> keys;
        std::vector<std::optional<std::string>> values;
    };
    const std::vector<Case> cases = {
        {EventType::Login, "l", {"app_version", "sdk_version"}, {"1.4.0", "4.0.0"}},
        {EventType::Event, "c", {"ev", "app_version"}, {"endgame", "1.4.0"}},
        {EventType::Revenue, "r", {"amount", "app_version"}, {"199", "1.4.0"}},
        {EventType::ServerRevenue, "s", {"amount", "app_version"}, {"199", "1.4.0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(EventFactory::GetEventTypeName(c.type), c.code);
        // Every kind receives the same name and amount, and the details show which one it uses: a
        // custom event takes "endgame", the two revenue kinds take 199 as text, and a login takes
        // neither.
        const Event ev = EventFactory::CreateEvent(*session, c.type, TextMap{}, "endgame", 199, config);
        EXPECT_EQ(ev.e, c.code);
        EXPECT_EQ(Keys(ev.d), c.keys);
        for (std::size_t i = 0; i < c.keys.size(); ++i) {
            EXPECT_EQ(*ev.d.get(c.keys[i]), c.values[i]) << c.keys[i];
        }
    }
    EXPECT_EQ(EventFactory::GetEventTypeName(EventType::Install), "i");
}

TEST_F(EventFactoryTest, AnUnknownKindIsRefusedAndHasNoDetails) {
    const auto unknown = static_cast<EventType>(5);
    try {
        (void)EventFactory::GetEventTypeName(unknown);
        FAIL() << "an unknown kind got a code";
    } catch (const SDK::NotImplementedError& e) {
        EXPECT_STREQ(e.what(), "Event type not implemented.");
    }
    // Asking for details does not throw; an unknown kind gets an empty map. The refusal has to
    // come from the lookup of the code, otherwise CreateEvent would return a record without
    // details.
    EXPECT_TRUE(EventFactory::GetEventDetails(unknown, "x", 1, config).empty());
    EXPECT_THROW((void)EventFactory::CreateEvent(*session, unknown, TextMap{}, "x", 1, config),
                 SDK::NotImplementedError);
}

TEST_F(EventFactoryTest, ThePayloadHoldsTheParametersThenTheProvidersThenOAndT) {
    std::string skin = "dark";
    config.AddToPayload("game_index", [] { return std::optional<std::string>("12"); });
    // Captures by reference, so the assignment further down is visible when the provider runs. A
    // value read at registration would give "dark".
    config.AddToPayload("skin_id", [&skin] { return std::optional<std::string>(skin); });
    // A provider without a value still contributes its key, with null.
    config.AddToPayload("nothing", [] { return std::optional<std::string>(); });
    // Makes the payload's "o" come out as "0".
    config.SetSDKOffline();
    SetClock(kStart + 3);
    skin = "light";  // read when the record is built
    const Event ev = EventFactory::CreateEvent(*session, EventType::Event, TextMap{{"type", "classic"}},
                                               "endgame", 0, config);
    EXPECT_EQ(
        ev.ToJson(),
        R"({"t":1700000003,"u":"user-1","a":"com.corvane.tessara","e":"c","s":{"i":"1","st":"3"},)"
        R"("d":{"ev":"endgame","app_version":"1.4.0"},)"
        R"("p":{"type":"classic","game_index":"12","skin_id":"light","nothing":null,"o":"0","t":"1700000003"}})");
}

// A clash with a provider is settled in the caller's favour with a warning, and the record is
// still built. The key keeps the caller's place at the front and the other providers still run.
TEST_F(EventFactoryTest, ACallerParameterWinsOverAProviderOfTheSameKey) {
    config.AddToPayload("game_index", [] { return std::optional<std::string>("from provider"); });
    config.AddToPayload("skin_id", [] { return std::optional<std::string>("dark"); });
    const Event ev = EventFactory::CreateEvent(*session, EventType::Event,
                                               TextMap{{"game_index", "from caller"}}, "endgame", 0, config);
    ASSERT_TRUE(ev.p.has_value());
    EXPECT_EQ(Keys(*ev.p), (std::vector<std::string>{"game_index", "skin_id", "o", "t"}));
    EXPECT_EQ(*ev.p->get("game_index"), "from caller");
    EXPECT_TRUE(Logged(Engine::LogType::Warning,
                       "Key collusion on key: game_index. Ignoring payload addition, continue with parameter "
                       "provided."));
}

TEST_F(EventFactoryTest, ARecordInTheSecondTheSessionStartedIsZeroSecondsOld) {
    const Event ev =
        EventFactory::CreateEvent(*session, EventType::Login, std::nullopt, std::nullopt, 0, config);
    EXPECT_EQ(*ev.s.get("i"), "1");
    EXPECT_EQ(*ev.s.get("st"), "0");
    EXPECT_EQ(ev.t, kStart);
    // Without parameters there is no payload at all, so "o" and "t" are not added either.
    EXPECT_FALSE(ev.p.has_value());
}

// "o" and "t" are reserved for the factory. Unlike a clash between parameter and provider, a
// caller using one of them gets DuplicateKeyError naming the key, and no record.
TEST_F(EventFactoryTest, APayloadHoldingOOrTFailsTheRecord) {
    for (const char* key : {"o", "t"}) {
        SCOPED_TRACE(key);
        try {
            (void)EventFactory::CreateEvent(*session, EventType::Event, TextMap{{key, "mine"}}, "e", 0,
                                            config);
            FAIL() << "the record was built";
        } catch (const SDK::DuplicateKeyError& e) {
            EXPECT_EQ(e.Key(), key);
        }
    }
}

TEST_F(EventFactoryTest, ProvidersRunOnlyForARecordWithAPayloadAndTheirFailureFailsIt) {
    int calls = 0;
    config.AddToPayload("counted", [&calls] {
        ++calls;
        return std::optional<std::string>("x");
    });
    std::optional<TextMap> none;
    // An absent payload stays absent; the providers do not bring one into being.
    EventFactory::AddPayloadAdditions(config, none, 1);
    EXPECT_FALSE(none.has_value());
    (void)EventFactory::CreateEvent(*session, EventType::Login, std::nullopt, std::nullopt, 0, config);
    EXPECT_EQ(calls, 0);
    (void)EventFactory::CreateEvent(*session, EventType::Event, TextMap{}, "e", 0, config);
    // An empty map counts as a payload, unlike nullopt, so this call runs the provider once.
    EXPECT_EQ(calls, 1);

    // An exception from a provider passes through CreateEvent unchanged, so one failing provider
    // costs the whole record.
    config.AddToPayload("broken",
                        []() -> std::optional<std::string> { throw std::runtime_error("provider down"); });
    EXPECT_THROW((void)EventFactory::CreateEvent(*session, EventType::Event, TextMap{}, "e", 0, config),
                 std::runtime_error);
}

TEST_F(EventFactoryTest, EventUtilsReplaceTAndOOnlyInAPayload) {
    Event withPayload =
        EventFactory::CreateEvent(*session, EventType::Event, TextMap{{"a", "1"}}, "e", 0, config);
    // Changing the record's time leaves the payload's "t" as it was; the helper called next copies
    // 42 into it as text.
    withPayload.t = 42;
    EventUtils::AddEventCreateClientTimestampToPayload(withPayload);
    EventUtils::AddOnlineStatusToPayload(withPayload, "0");
    EXPECT_EQ(Keys(*withPayload.p), (std::vector<std::string>{"a", "o", "t"}));  // replaced in place
    EXPECT_EQ(*withPayload.p->get("t"), "42");
    EXPECT_EQ(*withPayload.p->get("o"), "0");

    Event without =
        EventFactory::CreateEvent(*session, EventType::Login, std::nullopt, std::nullopt, 0, config);
    // Comparing the whole JSON text shows that the helpers changed nothing, including "p", which
    // stays null.
    const std::string before = without.ToJson();
    EventUtils::AddEventCreateClientTimestampToPayload(without);
    EventUtils::AddOnlineStatusToPayload(without, "0");
    EXPECT_EQ(without.ToJson(), before);
}

TEST_F(EventFactoryTest, SessionDetailsCountFromTheSessionStart) {
    SetClock(kStart + 125);
    const TextMap details = EventFactory::GetSessionDetails(*session);
    EXPECT_EQ(Keys(details), (std::vector<std::string>{"i", "st"}));
    // All elapsed seconds, not the seconds left after whole minutes: 125 and not 5.
    EXPECT_EQ(*details.get("st"), "125");
}

}  // namespace
