/*
 * Tests the analytics adapters and the static ZVA facade behind the own client. Configuration goes
 * from the shared Context under "AnalyticsService" through the readers of the adapter base into an
 * adapter, which becomes ready only if its reads succeed. The fixture supplies a filled context,
 * fake device services, a fake attribution SDK and a log that Said searches. Since the context is
 * global, a test must put its keys there before it starts an adapter.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/analytics/AttributionSdkAnalyticsAdapter.h"
#include "framework/analytics/AttributionSdkEvents.h"
#include "tests/framework/analytics/ServiceFixture.h"
#include "tests/support/SilentAnalyticsAdapter.h"

namespace {

using namespace AnalyticsTest;
using Analytics::AnalyticsService;
using Analytics::AnalyticsTextMap;
using Analytics::AttributionSdkAnalyticsAdapter;
using Analytics::ConfigOptions;
using Analytics::MockAnalyticsAdapter;
using Analytics::AttributionSdk::SdkEnvironment;
using Analytics::AttributionSdk::SdkLogLevel;
using Environment = Corvane::Framework::Core::Infra::Environment;
using SDK::ZVA;
using ::testing::ElementsAre;

// Opens the readers of the base to the test.
class Reader final : public TestSupport::SilentAnalyticsAdapter {
public:
    using AbstractAnalyticsAdapter::SetConfigEnumFromContext;
    using AbstractAnalyticsAdapter::SetConfigFromContext;
    std::string GetImplementationId() override { return "Reader"; }
};

class AnalyticsAdaptersTest : public ServiceFixture {};

TEST_F(AnalyticsAdaptersTest, TheContextReaderFollowsItsOptions) {
    // Null and Absent differ: with Null the key exists and holds an empty value, with Absent there
    // is no key.
    enum class Stored { Present, Absent, Null, WrongType };
    struct Case {
        ConfigOptions options;
        Stored stored;
        bool result;
        std::optional<std::string> field;  // after the read; it starts as "before"
        const char* error;                 // a part of the Error line, or none
    };
    // A present string is read under each option. An absent key fails only with Required and
    // leaves the field as it was. A null or mistyped value empties the field and succeeds with
    // Nullable; without it the read fails and the field stays. With both options an absent key
    // therefore still fails, while a null one is accepted.
    const std::vector<Case> cases = {
        {ConfigOptions::None, Stored::Present, true, "from context", nullptr},
        {ConfigOptions::None, Stored::Absent, true, "before", nullptr},
        {ConfigOptions::None, Stored::Null, false, "before", "The context does not contain a valid key."},
        {ConfigOptions::None, Stored::WrongType, false, "before", "It should be type of "},
        {ConfigOptions::Required, Stored::Present, true, "from context", nullptr},
        {ConfigOptions::Required, Stored::Absent, false, "before",
         "The context does not contain mandatory property 'key'. Analytics Service will not be initialized."},
        {ConfigOptions::Required, Stored::Null, false, "before", "does not contain a valid key"},
        {ConfigOptions::Required, Stored::WrongType, false, "before", "does not contain a valid key"},
        {ConfigOptions::Nullable, Stored::Present, true, "from context", nullptr},
        {ConfigOptions::Nullable, Stored::Absent, true, "before", nullptr},
        {ConfigOptions::Nullable, Stored::Null, true, std::nullopt, nullptr},
        {ConfigOptions::Nullable, Stored::WrongType, true, std::nullopt, nullptr},
        {ConfigOptions::Required | ConfigOptions::Nullable, Stored::Absent, false, "before",
         "mandatory property"},
        {ConfigOptions::Required | ConfigOptions::Nullable, Stored::Null, true, std::nullopt, nullptr},
    };
    Reader reader;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.options)) + "/" +
                     std::to_string(static_cast<int>(c.stored)));
        Log().Clear();
        // Takes away what the case before stored; otherwise an Absent case would find the old
        // value.
        Context::GetInstance().RemoveData("AnalyticsService", "key");
        switch (c.stored) {
            case Stored::Present:
                Put("key", std::string("from context"));
                break;
            case Stored::Null:
                Put("key", ::Base::Value());
                break;
            case Stored::WrongType:
                Put("key", 12);
                break;
            case Stored::Absent:
                break;
        }
        // A start value that differs from the stored one tells the three outcomes apart: replaced,
        // emptied or left alone.
        std::optional<std::string> field = "before";
        EXPECT_EQ(reader.SetConfigFromContext(field, "key", c.options), c.result);
        EXPECT_EQ(field, c.field);
        if (c.error) {
            EXPECT_EQ(Said(c.error), 1u);
        } else {
            EXPECT_EQ(Log().Count(Engine::LogType::Error), 0u);
        }
    }
}

TEST_F(AnalyticsAdaptersTest, AnEnumKeyMustHoldItsOwnEnumType) {
    Reader reader;
    SDK::Enums::BufferType type = SDK::Enums::BufferType::Async;
    // A plain integer is refused even though an enum could be made from it, and the field keeps
    // its value.
    Put("BufferType", 1);
    EXPECT_FALSE(reader.SetConfigEnumFromContext(type, "BufferType", ConfigOptions::None));
    EXPECT_EQ(type, SDK::Enums::BufferType::Async);
    Put("BufferType", SDK::Enums::BufferType::AsyncThreadOptimized);
    EXPECT_TRUE(reader.SetConfigEnumFromContext(type, "BufferType", ConfigOptions::Required));
    EXPECT_EQ(type, SDK::Enums::BufferType::AsyncThreadOptimized);
    // All the options asked for must be set: Required with Nullable contains Nullable, but
    // Required alone does not contain both.
    EXPECT_TRUE(Analytics::IsOptionEnabled(ConfigOptions::Required | ConfigOptions::Nullable,
                                           ConfigOptions::Nullable));
    EXPECT_FALSE(Analytics::IsOptionEnabled(ConfigOptions::Required,
                                            ConfigOptions::Required | ConfigOptions::Nullable));
}

TEST_F(AnalyticsAdaptersTest, TheOwnClientIsNotReadyWithoutItsApplicationIdOrWithAWrongType) {
    struct Case {
        const char* name;
        // Spoils one key of an otherwise complete context.
        std::function<void()> change;
        const char* error;
    };
    // The first two cases fail while the context is read. An empty application id is a valid
    // string for the reader and is turned down later, with the same text that ZVA::Init logs for
    // it.
    const std::vector<Case> cases = {
        {"no application id", [] { Context::GetInstance().RemoveData("AnalyticsService", "ApplicationId"); },
         "mandatory property 'ApplicationId'"},
        {"payload extras of another type", [] { Put("PayloadExtras", std::string("x")); },
         "does not contain a valid PayloadExtras"},
        {"an empty application id", [] { Put("ApplicationId", std::string()); },
         "Config does not provide an application identifier."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Fills the context anew, which undoes the change of the case before.
        FillContext();
        c.change();
        Analytics::CorvaneAnalyticsAdapter adapter(persistence, user, compliance);
        adapter.Start();
        EXPECT_FALSE(adapter.IsReady());
        EXPECT_GE(Said(c.error), 1u);
        // A failed start must not leave a client behind in the static facade, where the next case
        // would meet it.
        EXPECT_EQ(ZVA::Client(), nullptr);
    }
}

TEST_F(AnalyticsAdaptersTest, TheOwnClientTakesItsConfigurationFromTheContextAndTheDevice) {
    Put("ApplicationVersion", std::string("9.9.9"));
    Put("BufferType", SDK::Enums::BufferType::Async);
    Analytics::CorvaneAnalyticsAdapter::PayloadExtras extras;
    // The extras are functions and not values, so what they return is worked out when they are
    // called.
    extras.insert("extra", [] { return std::optional<std::string>("1"); });
    Put("PayloadExtras", extras);
    compliance->idfaAuthorized = false;
    Analytics::CorvaneAnalyticsAdapter adapter(persistence, user, compliance);
    ASSERT_TRUE(adapter.SetConfigFromContext());
    // A reference to the adapter's own configuration, so the additions and removals below show
    // through it without another read.
    const SDK::ZVAConfig& config = *adapter.Config();
    EXPECT_EQ(config.ApplicationId, "com.corvane.tessara");
    EXPECT_EQ(config.ApplicationVersion, "9.9.9");
    EXPECT_EQ(config.UserUniqueId, "user-1");
    EXPECT_EQ(config.IDFA, "00000000-0000-0000-0000-000000000000");
    EXPECT_EQ(config.IDFV, std::nullopt);
    EXPECT_EQ(config.BufferType, SDK::Enums::BufferType::Async);
    EXPECT_EQ(config.PayloadAdditions.keys(), std::vector<std::string>{"extra"});

    adapter.AddConfigFromContext("game_index", [] { return std::optional<std::string>("a"); });
    // The same key again replaces the function and adds no second entry, as the call that returns
    // "b" shows below.
    adapter.AddConfigFromContext("game_index", [] { return std::optional<std::string>("b"); });
    // Removing a key that is not there has no effect.
    adapter.RemoveConfigFromContext("absent");
    EXPECT_EQ(config.PayloadAdditions.keys(), (std::vector<std::string>{"extra", "game_index"}));
    EXPECT_EQ((*config.PayloadAdditions.get("game_index"))(), "b");
    adapter.RemoveConfigFromContext("extra");
    EXPECT_EQ(config.PayloadAdditions.keys(), std::vector<std::string>{"game_index"});

    adapter.Enable(false);
    EXPECT_EQ(Said("Enable is called with parameter: False"), 1u);
}

TEST_F(AnalyticsAdaptersTest, RevenueIsTheCentsInSinglePrecisionWithItsCurrency) {
    struct Case {
        int amount;
        std::optional<AnalyticsTextMap> parameters;
        double revenue;
        const char* currency;
    };
    // The amount is turned into a float, divided by 100 as a float and only then widened to
    // double. So 199 gives the double nearest to nothing rounder than 1.99f, and 16777217, which a
    // float cannot hold, becomes 16777216 before the division. The currency is USD unless the
    // parameters carry isoCurrencyCode; other keys do not change it.
    const std::vector<Case> cases = {
        {199, std::nullopt, static_cast<double>(1.99f), "USD"},
        {199, AnalyticsTextMap{{"isoCurrencyCode", "EUR"}}, static_cast<double>(1.99f), "EUR"},
        {1, AnalyticsTextMap{{"other", "x"}}, static_cast<double>(0.01f), "USD"},
        {0, std::nullopt, 0.0, "USD"},
        {-250, std::nullopt, -2.5, "USD"},
        {16777217, std::nullopt, static_cast<double>(16777216.0f / 100.0f), "USD"},
    };
    Put("AdjustRevenueEventToken", std::string("rev123"));
    AttributionSdkAnalyticsAdapter adapter;
    adapter.Start();
    ASSERT_TRUE(adapter.IsReady());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.amount);
        // The adapter takes a pointer, with null for no parameters. It points into the case, which
        // outlives the calls.
        const AnalyticsTextMap* parameters = c.parameters ? &*c.parameters : nullptr;
        adapter.TrackRevenue(c.amount, parameters);
        const auto tracked = sdk->TrackedEvents().back();
        EXPECT_EQ(tracked.EventToken, "rev123");
        ASSERT_TRUE(tracked.Revenue.has_value());
        EXPECT_EQ(*tracked.Revenue, c.revenue);  // exact: the float's value widened
        EXPECT_EQ(tracked.Currency, c.currency);
        // Builds the event for a server and hands it back instead of tracking it. It must equal
        // the tracked one, so both ways have to work out revenue and currency alike.
        const ::Base::Value serverEvent = adapter.CreateServerRevenueEvent(c.amount, parameters);
        ASSERT_TRUE(serverEvent.Is<Analytics::AttributionSdk::SdkEvent>());
        EXPECT_EQ(serverEvent.Get<Analytics::AttributionSdk::SdkEvent>(), tracked);
    }
    // Shows that the exact comparison above means something: a calculation in double precision
    // would give 1.99 and fail the first case.
    EXPECT_NE(static_cast<double>(1.99f), 1.99);
    EXPECT_EQ(sdk->TrackedEvents().size(), cases.size());  // the server events were not tracked
}

TEST_F(AnalyticsAdaptersTest, TheSdkStartsInTheEnvironmentsModeAndTracksOnlyMappedEvents) {
    struct Case {
        Environment environment;
        SdkEnvironment sdkEnvironment;
        SdkLogLevel level;
    };
    // Only Development and Test use the sandbox with verbose logs. The rest, Unknown included, run
    // in production mode with the Info level.
    const std::vector<Case> cases = {
        {Environment::Development, SdkEnvironment::Sandbox, SdkLogLevel::Verbose},
        {Environment::Test, SdkEnvironment::Sandbox, SdkLogLevel::Verbose},
        {Environment::Staging, SdkEnvironment::Production, SdkLogLevel::Info},
        {Environment::Production, SdkEnvironment::Production, SdkLogLevel::Info},
        {Environment::Unknown, SdkEnvironment::Production, SdkLogLevel::Info},
    };
    Put("AdjustCustomEventTokenMap", AttributionSdkAnalyticsAdapter::TokenMap{{"level_end", "tok1"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(::Base::EnumName(c.environment));
        // Must be stored before Boot, as the adapter reads its environment when it starts.
        Put("Environment", c.environment);
        std::vector<std::string> journal;
        auto adapter = std::make_shared<AttributionSdkAnalyticsAdapter>();
        auto service = Boot(std::make_shared<AnalyticsService>(AnalyticsService::AdapterList{adapter}));
        ASSERT_TRUE(service->IsReady());
        // The fake SDK is shared by all the rounds, so this has to be the configuration of the
        // newest start.
        ASSERT_TRUE(sdk->StartedConfig().has_value());
        EXPECT_EQ(sdk->StartedConfig()->AppToken, "q8m2x7k4p9r3");
        EXPECT_EQ(sdk->StartedConfig()->Environment, c.sdkEnvironment);
        EXPECT_EQ(sdk->StartedConfig()->LogLevel, c.level);
        // Ends this round's service before the next round boots another on the same SDK.
        service->Destroy();
    }
    AttributionSdkAnalyticsAdapter adapter;
    adapter.Start();
    // Events are counted from here, because the SDK keeps its list for the whole test.
    const std::size_t before = sdk->TrackedEvents().size();
    const AnalyticsTextMap data{{"score", "10"}};
    adapter.TrackEvent("level_end", &data);
    // This name has no token in the map, so it is logged and dropped; of the two calls only
    // "level_end" reaches the SDK.
    adapter.TrackEvent("level_start", &data);
    ASSERT_EQ(sdk->TrackedEvents().size(), before + 1);
    EXPECT_EQ(sdk->TrackedEvents().back(), Analytics::AttributionSdk::SdkEvent("tok1"));
    EXPECT_EQ(Said("Event 'level_start' is not defined for this adapter."), 1u);

    adapter.Enable(false);
    EXPECT_FALSE(sdk->IsEnabled());
    EXPECT_EQ(Said("Enabled Adjust: False"), 1u);
}

TEST_F(AnalyticsAdaptersTest, WithoutItsAppTokenTheSdkIsNeitherReadyNorStarted) {
    Context::GetInstance().RemoveData("AnalyticsService", "AdjustAppToken");
    AttributionSdkAnalyticsAdapter adapter;
    adapter.Start();
    EXPECT_FALSE(adapter.IsReady());
    // The missing token must stop the start before the SDK is touched, not merely leave the
    // adapter unready.
    EXPECT_FALSE(sdk->StartedConfig().has_value());
    EXPECT_EQ(Said("mandatory property 'AdjustAppToken'"), 1u);
}

TEST_F(AnalyticsAdaptersTest, TheSdkCallbacksBecomeNoticesOnlyOnSuccessAndConversionValue) {
    std::vector<std::string> seen;
    auto adapter = std::make_shared<AttributionSdkAnalyticsAdapter>();
    auto service = Boot(std::make_shared<AnalyticsService>(AnalyticsService::AdapterList{adapter}));
    // Tells the notices apart by their dynamic type, since the ids and the conversion value exist
    // only on the derived events. Any other kind would add nothing to the list, but its data would
    // still be checked for null.
    const Analytics::IAnalyticsService::ImplementationEventDelegate listener =
        [&](const Analytics::AnalyticsImplementationEvent& ev) {
            if (const auto* a = dynamic_cast<const Analytics::AttributionSdkAttributionEvent*>(&ev)) {
                seen.push_back(ev.ImplementationId() + " " + ev.Type() + " " + a->AdvertisingId());
            } else if (const auto* v =
                           dynamic_cast<const Analytics::AttributionSdkIOS14SKANConversionValueUpdateEvent*>(
                               &ev)) {
                seen.push_back(ev.Type() + " " + std::to_string(v->IOS14SKANConversionValue()));
            }
            EXPECT_TRUE(ev.Data().IsNull());
        };
    service->AddImplementationEventDelegate(listener);
    sdk->FireSessionSuccess("adid-s");
    sdk->FireEventSuccess("adid-e", "tok");
    // The two failures produce a log line each and no notice, so five callbacks lead to three
    // entries.
    sdk->FireSessionFailure("offline");
    sdk->FireEventFailure("offline", "tok");
    sdk->FireConversionValueUpdated(42);
    EXPECT_THAT(seen,
                ElementsAre("Adjust AdjustAttributionEvent adid-s", "Adjust AdjustAttributionEvent adid-e",
                            "AdjustSKANConversionValueUpdate 42"));
    EXPECT_EQ(Said("AdvertisingId cannot be retrieved because session failed."), 1u);
    EXPECT_EQ(Said("AdvertisingId cannot be retrieved because event failed."), 1u);

    // A callback after the adapter went does nothing.
    service.reset();
    // The service was given shared ownership of the adapter, so this pointer and the service both
    // have to let go before the adapter can be destroyed.
    adapter.reset();
    EXPECT_NO_THROW(sdk->FireSessionSuccess("late"));
    EXPECT_EQ(seen.size(), 3u);
}

TEST_F(AnalyticsAdaptersTest, TheMockOnlyLogs) {
    MockAnalyticsAdapter mock;
    mock.Start();
    EXPECT_TRUE(mock.IsReady());
    // Null data, and a null function further down, are accepted here because the mock uses only
    // the name or the key.
    mock.TrackEvent("e1", nullptr);
    mock.TrackRevenue(5, nullptr);
    EXPECT_TRUE(mock.CreateServerRevenueEvent(6, nullptr).IsNull());
    mock.AddConfigFromContext("k", nullptr);
    mock.RemoveConfigFromContext("k");
    mock.DestroyAnalyticsData();
    mock.Enable(true);
    mock.Destroy();
    // Each text must be found exactly once, so a call that logs twice fails as well as one that
    // stays silent.
    for (const char* text : {"Mock Analytics starting", "Tracking Event: e1", "Tracking Revenue: 5",
                             "Creating Server Revenue Event: 6", "Adding config from context: k",
                             "Removing config from context: k", "Destroy Analytics Data called...",
                             "Enable called with parameter: True", "Mock Analytics destroying"}) {
        EXPECT_EQ(Said(text), 1u) << text;
    }
}

TEST_F(AnalyticsAdaptersTest, TheFacadeWithoutAClientLogsAndDrops) {
    EXPECT_EQ(ZVA::Config(), nullptr);
    EXPECT_FALSE(ZVA::HasPendingEvents());
    ZVA::TrackEvent("e", nullptr);
    ZVA::TrackRevenue(1, nullptr);
    EXPECT_EQ(ZVA::CreateServerRevenueEvent(1, nullptr), std::nullopt);
    // Starts as true, so a false afterwards proves that the callback ran. It is checked without
    // stepping the player, so the answer must come within the call.
    bool answered = true;
    ZVA::TrackAttribution("adid", std::nullopt, std::nullopt, std::nullopt, [&](bool ok) { answered = ok; });
    EXPECT_FALSE(answered);
    ZVA::DestroyAnalyticsData();
    ZVA::AddOnSessionCreated([] {});
    // The count covers the eight facade calls above, so not each of them logs the line. It has to
    // be revised when a call is added here or a logging one is removed.
    EXPECT_EQ(Said("SDK has not been initialized. Initialize it first with CorvaneAnalytics.Init()."), 5u);
}

TEST_F(AnalyticsAdaptersTest, InitChecksTheConfigurationInOrderAndOnlyOnce) {
    struct Case {
        std::optional<std::string> app, user, version;
        const char* text;
    };
    // The checks go application id, user id, version, and the first one that fails is reported.
    // The third case lacks all three and still names only the application id. An empty text counts
    // as missing, as the second and third cases show.
    const std::vector<Case> cases = {
        {std::nullopt, "u", "1", "Config does not provide an application identifier."},
        {"a", "", "1", "Config does not provide a unique user identifier."},
        {"", std::nullopt, std::nullopt, "Config does not provide an application identifier."},
        {"a", "u", std::nullopt,
         "Config does not provide an Application Version, events will not be logged without a version."},
    };
    for (const Case& c : cases) {
        Log().Clear();
        auto config = std::make_shared<SDK::ZVAConfig>(true);
        config->ApplicationId = c.app;
        config->UserUniqueId = c.user;
        config->ApplicationVersion = c.version;
        ZVA::Init(config);
        EXPECT_EQ(Said(c.text), 1u) << c.text;
        EXPECT_EQ(Said("Invalid configuration provided."), 1u);
        // A refused configuration leaves no client, so the next case is checked afresh and not
        // answered with "Already initialized".
        EXPECT_EQ(ZVA::Client(), nullptr);
    }
    StartServer();
    ZVA::Init(config);
    ASSERT_NE(ZVA::Client(), nullptr);
    EXPECT_EQ(ZVA::Config(), config);
    // A copy has equal contents but another address, so the pointer comparison below shows that
    // the first configuration stayed in place.
    ZVA::Init(std::make_shared<SDK::ZVAConfig>(*config));
    EXPECT_EQ(Said("Already initialized, no action taken."), 1u);
    EXPECT_EQ(ZVA::Config(), config);
}

TEST_F(AnalyticsAdaptersTest, TrackAttributionFillsTheIdsFromTheConfigurationOnlyWithoutAnIdfa) {
    StartServer();
    config->SetIDFA("cfg-idfa").SetIDFV("cfg-idfv");
    ZVA::Init(config);
    // No IDFA is given, so both ids come from the configuration, and even the IDFV passed here is
    // replaced by "cfg-idfv".
    ZVA::TrackAttribution("adid-1", std::nullopt, "ignored", "given-idfv");
    // With an IDFA given the configuration is not consulted: the missing IDFV stays missing
    // although the configuration has one.
    ZVA::TrackAttribution("adid-2", "given-idfa", std::nullopt, std::nullopt);
    // Changes the object that was passed to Init. The client shares it, so the next call already
    // sees the new ids.
    config->SetIDFA(std::nullopt).SetIDFV("cfg-idfv-2");
    // An empty IDFA counts as none, and the configuration no longer has one either. That is logged
    // as an error of use, yet the mapping is still sent, with "cfg-idfv-2" in place of the given
    // IDFV.
    ZVA::TrackAttribution("adid-3", "", std::nullopt, "given");
    EXPECT_EQ(Said("You need to provide IDFA either via parameter or in Config for Attribution."), 1u);
    std::vector<SDK::TextMap> mappings;
    // Waits for all three uploads, since the sort and the fixed indexes below need them.
    ASSERT_TRUE(StepUntil([&] { return Mappings().size() == 3; }));
    for (const SDK::Event& ev : Mappings()) {
        mappings.push_back(*ev.p);
    }
    // The uploads may arrive in any order; sorted by adid, index 0 is "adid-1", 1 is "adid-2" and
    // 2 is "adid-3".
    std::sort(mappings.begin(), mappings.end(),
              [](const SDK::TextMap& a, const SDK::TextMap& b) { return **a.get("adid") < **b.get("adid"); });
    EXPECT_EQ(*mappings[0].get("idfa"), "cfg-idfa");
    EXPECT_EQ(*mappings[0].get("idfv"), "cfg-idfv");
    EXPECT_EQ(*mappings[1].get("idfa"), "given-idfa");
    // The key is in the map with a null value. Were it left out, there would be nothing to
    // dereference here.
    EXPECT_EQ(*mappings[1].get("idfv"), std::nullopt);
    EXPECT_EQ(*mappings[2].get("idfa"), std::nullopt);
    EXPECT_EQ(*mappings[2].get("idfv"), "cfg-idfv-2");
    EXPECT_EQ(*mappings[2].get("platform"), "android");
}

}  // namespace
