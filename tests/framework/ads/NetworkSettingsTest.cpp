/*
 * Checks how ad network entries turn credentials into the key and value configuration they carry.
 * The first tests drive the parameter builder directly: a model gives each key its flags, Set
 * stores values, and Build either returns the map or reports the first broken rule as an error or
 * as no map. The later tests construct the real Android and iOS adapters, which use such models,
 * and compare their configurations as text. Constructing some adapters also loads a compliance
 * listener into the service locator, so those tests look at the services, log and native calls as
 * well.
 */
#include "framework/ads/Networks/NetworkParameterBuilder.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ads/Listeners/FacebookAdsAndroidCCPAListenerService.h"
#include "framework/ads/Listeners/FacebookAdsiOSComplianceListenerService.h"
#include "framework/ads/Listeners/GoogleMobileAdsiOSComplianceListenerService.h"
#include "framework/ads/Networks/AdColonyAndroid.h"
#include "framework/ads/Networks/AdEmpty.h"
#include "framework/ads/Networks/AdmobAndroid.h"
#include "framework/ads/Networks/AdmobiOS.h"
#include "framework/ads/Networks/AppLovinAndroid.h"
#include "framework/ads/Networks/AppLoviniOS.h"
#include "framework/ads/Networks/ChartboostAndroid.h"
#include "framework/ads/Networks/EngineAdsAndroid.h"
#include "framework/ads/Networks/FacebookAndroid.h"
#include "framework/ads/Networks/FacebookiOS.h"
#include "framework/ads/Networks/FyberAndroid.h"
#include "framework/ads/Networks/FyberiOS.h"
#include "framework/ads/Networks/GoogleAndroidTestDeviceIdentifierProvider.h"
#include "framework/ads/Networks/GoogleiOSTestDeviceIdentifierProvider.h"
#include "framework/ads/Networks/InMobiAndroid.h"
#include "framework/ads/Networks/IronSourceAndroid.h"
#include "framework/ads/Networks/MissingRequiredArgumentException.h"
#include "framework/ads/Networks/SmaatoAndroid.h"
#include "framework/ads/Networks/VungleAndroid.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace AdsTest {

// A network entry of the tests' own, named in the builder's messages.
struct TestNetwork final : Ads::MediatedNetwork {};

namespace {

using Ads::MediatedNetwork;
using Ads::NetworkConfigurationMap;
using Ads::NetworkParameterBuilder;
using Ads::PredefinedNetwork;
using Model = NetworkParameterBuilder::ParameterModel;
using Corvane::Framework::Core::Services::Base::ServiceLocator;

// Short names for the flags, which combine with a bitwise or, as in R | N for a key that must be
// set but may be set to none.
constexpr std::int32_t O = NetworkParameterBuilder::OptOptional;
constexpr std::int32_t R = NetworkParameterBuilder::OptRequired;
constexpr std::int32_t N = NetworkParameterBuilder::OptNullable;
constexpr std::int32_t E = NetworkParameterBuilder::OptCanBeEmpty;

// A configuration as text: "key=value;" each, "key=<null>;" for no value; "<none>" for none.
std::string Text(const std::shared_ptr<const NetworkConfigurationMap>& configuration) {
    if (!configuration) {
        return "<none>";
    }
    std::string out;
    // Entries are written in the map's own order, so comparing the text checks the order of the
    // keys too.
    for (const auto& [key, value] : *configuration) {
        out += key + "=" + value.value_or("<null>") + ";";
    }
    return out;
}

// Fills an error pattern with the key first and the network's full class name second, the order
// the expected messages need.
std::string Message(const char* pattern, const std::string& key, const std::string& network) {
    return Base::Format(pattern, key, network);
}

// Unset means Set is not called at all, None means Set is called with no value, and Text means it
// is called with a string, possibly blank. The builder treats the three differently.
enum class State { Unset, None, Text };

// One flag combination with one kind of input. When failure is given, expected is not looked at.
struct BuilderCase {
    std::int32_t flags;
    State state;
    std::string value;
    std::string expected;  // the configuration as text, or the message's pattern name
    const char* failure;   // the message pattern, or null
};

// Runs every case twice, since the last constructor argument decides how a failure surfaces: true
// makes Build return null, false makes it throw a runtime_error with the message. Successful cases
// must give the same map in both modes.
TEST(NetworkParameterBuilderTest, EachFlagWithUnsetNoneBlankAndPaddedValues) {
    using S = Ads::AdsConsts::ErrorString;
    // Each flag lifts one rule only. Nullable allows no value but not a blank string, and it does
    // not excuse a required key from being set. CanBeEmpty allows a blank string but not a missing
    // value. Blankness is judged after trimming, so "  " is stored as an empty string under E and
    // rejected under O. Trimming removes only the ends, so "  padded value \n" becomes "padded
    // value", and it also covers whitespace outside ASCII.
    const std::vector<BuilderCase> cases{
        {O, State::Unset, "", "", nullptr},
        {R, State::Unset, "", "", S::XParameterRequiredForYAdNetwork},
        {N, State::Unset, "", "", nullptr},
        {R | N, State::Unset, "", "", S::XParameterRequiredForYAdNetwork},
        {E, State::Unset, "", "", nullptr},
        {O, State::None, "", "", S::XParameterCannotBeNullForYAdNetwork},
        {R, State::None, "", "", S::XParameterCannotBeNullForYAdNetwork},
        {N, State::None, "", "k=<null>;", nullptr},
        {R | N, State::None, "", "k=<null>;", nullptr},
        {E, State::None, "", "", S::XParameterCannotBeNullForYAdNetwork},
        {O, State::Text, "   ", "", S::XParameterCannotBeEmptyForYAdNetwork},
        {R, State::Text, "", "", S::XParameterCannotBeEmptyForYAdNetwork},
        {N, State::Text, "\t\r\n", "", S::XParameterCannotBeEmptyForYAdNetwork},
        {E, State::Text, "  ", "k=;", nullptr},
        {R | E, State::Text, "", "k=;", nullptr},
        {R | N | E, State::Text, "\xC2\xA0\xE3\x80\x80", "k=;", nullptr},
        {R, State::Text, "  padded value \n", "k=padded value;", nullptr},
        {O, State::Text, "\xE2\x80\x83v\xC2\xA0", "k=v;", nullptr},
        {R, State::Text, "v", "k=v;", nullptr},
        {R, State::Text, "\xC3\xA9t\xC3\xA9", "k=\xC3\xA9t\xC3\xA9;", nullptr},
    };
    const TestNetwork network;
    const std::string name = "AdsTest.TestNetwork";
    for (const BuilderCase& c : cases) {
        for (bool noneOnFailure : {true, false}) {
            SCOPED_TRACE("flags " + std::to_string(c.flags) + ", value '" + c.value + "', " +
                         (noneOnFailure ? "none" : "error") + " on failure");
            // The builder shares the model it is given, so each run gets its own model and builder
            // and nothing carries over between cases.
            auto model = std::make_shared<Model>(Model{{"k", c.flags}});
            NetworkParameterBuilder builder(network, model, noneOnFailure);
            // An Unset case takes neither branch, which leaves the key untouched.
            if (c.state == State::None) {
                builder.Set("k", std::nullopt);
            } else if (c.state == State::Text) {
                builder.Set("k", c.value);
            }
            if (!c.failure) {
                EXPECT_EQ(Text(builder.Build()), c.expected);
            } else if (noneOnFailure) {
                EXPECT_EQ(builder.Build(), nullptr);
            } else {
                try {
                    (void)builder.Build();
                    // Reached only when Build returned normally, so a missing error fails the test
                    // instead of passing silently.
                    ADD_FAILURE() << "no error";
                } catch (const std::runtime_error& e) {
                    EXPECT_EQ(std::string(e.what()), Message(c.failure, "k", name));
                }
            }
        }
    }
}

// Follows one builder through a failed build, a repaired one, an unknown key and a model extended
// later, showing that a failure leaves the builder usable.
TEST(NetworkParameterBuilderTest, ModelOrderValueOrderAndCallerErrors) {
    using S = Ads::AdsConsts::ErrorString;
    const TestNetwork network;
    auto model = std::make_shared<Model>(Model{{"first", R}, {"second", R}, {"third", O}});
    NetworkParameterBuilder builder(network, model, false);
    // The second value for "second" replaces the first but keeps its place, and it is trimmed, so
    // the entry ends up as 2 in second position.
    builder.Set("third", "3").Set("second", "old").Set("second", " 2 ");
    // "first" is the only required key still unset at this point. The optional "third" could have
    // been left out without an error.
    try {
        (void)builder.Build();
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()),
                  Message(S::XParameterRequiredForYAdNetwork, "first", "AdsTest.TestNetwork"));
    }
    // Set last, so it comes last in the result although the model lists it first.
    builder.Set("first", "1");
    std::shared_ptr<const NetworkConfigurationMap> built = builder.Build();
    EXPECT_EQ(Text(built), "third=3;second=2;first=1;");  // in the order first set
    // Comparing shared pointers compares addresses, so this holds only if both calls return the
    // same map object and not an equal copy.
    EXPECT_EQ(builder.Build(), built);                    // the values themselves

    try {
        // A key outside the model is refused by Set itself with invalid_argument, before any
        // Build, since it is a mistake in the calling code and not a bad credential.
        builder.Set("fourth", "4");
        ADD_FAILURE() << "no error";
    } catch (const std::invalid_argument& e) {
        EXPECT_EQ(std::string(e.what()),
                  Message(S::XParameterNotKnownToYAdNetwork, "fourth", "AdsTest.TestNetwork"));
    }
    // Adding the key to the model makes the same Set acceptable, and the nullable flag lets it
    // hold no value. The shared model grows from 3 entries to 4.
    builder.AddParameter("fourth", N).Set("fourth", std::nullopt);
    EXPECT_EQ(model->size(), 4u);  // the model is shared
    EXPECT_EQ(Text(builder.Build()), "third=3;second=2;first=1;fourth=<null>;");

    // A null model and an empty one are both refused. Create throws here even though its last
    // argument asks for no map on failure, as that choice covers bad values and not a missing
    // model.
    for (std::shared_ptr<Model> empty : {std::shared_ptr<Model>(), std::make_shared<Model>()}) {
        try {
            NetworkParameterBuilder::Create(network, empty, true);
            ADD_FAILURE() << "no error";
        } catch (const std::invalid_argument& e) {
            EXPECT_STREQ(e.what(),
                         "Parameter model is required for "
                         "Corvane.Framework.Services.Advertising.NetworkParameterBuilder");
        }
    }
}

// The cause is optional: without one InnerException is a null exception_ptr, which must not be
// rethrown. With one, rethrowing gives back the original exception type.
TEST(MissingRequiredArgumentExceptionTest, CarriesItsMessageAndCause) {
    const Ads::MissingRequiredArgumentException plain("sdk key");
    EXPECT_STREQ(plain.what(), "sdk key");
    EXPECT_EQ(plain.InnerException(), nullptr);
    const Ads::MissingRequiredArgumentException wrapped("app id",
                                                        std::make_exception_ptr(std::logic_error("cause")));
    EXPECT_THROW(std::rethrow_exception(wrapped.InnerException()), std::logic_error);
}

// Launches the services the adapters' listeners need before each test. A test that must reach
// those services, or needs a particular Java bridge, launches again before it builds its adapters.
class NetworkAdaptersTest : public ListenerFixture {
protected:
    void SetUp() override {
        ListenerFixture::SetUp();
        Launch();
    }
};

// One of the eleven entries: its class, its entry, its configuration.
struct NetworkRow {
    std::string className;
    // Empty for a generic entry, which is identified by its adapter class name instead. Each
    // expected row fills in exactly one of the two.
    std::optional<PredefinedNetwork> predefined;
    std::string adapterClass;
    std::string configuration;
};

// Builds the Android adapters from the credentials in the global context, which must be filled
// beforehand because the values are read here. The order matters: the caller matches the results
// to its expected rows by index.
std::vector<std::unique_ptr<Ads::MediatedNetworkAdapter>> ElevenFromContext() {
    const auto f =
        Ads::AdsContext::Fetcher::Create(Corvane::Framework::Core::Context::Context::GetInstance());
    std::vector<std::unique_ptr<Ads::MediatedNetworkAdapter>> networks;
    networks.push_back(std::make_unique<Ads::AppLovinAndroid>());
    networks.push_back(std::make_unique<Ads::AdmobAndroid>());
    networks.push_back(
        std::make_unique<Ads::ChartboostAndroid>(f.GetChartboostAppId(), f.GetChartboostAppSignature()));
    networks.push_back(std::make_unique<Ads::FacebookAndroid>(f.GetFacebookPlacementIds()));
    networks.push_back(std::make_unique<Ads::IronSourceAndroid>(f.GetIronSourceApplicationKey()));
    // The last argument is the user id, which the context does not supply; the key is nullable, so
    // its absence alone does not fail the build.
    networks.push_back(std::make_unique<Ads::AdColonyAndroid>(f.GetAdColonyAppId(), f.GetAdColonyAllZoneIds(),
                                                              std::nullopt));
    networks.push_back(std::make_unique<Ads::VungleAndroid>(f.GetVungleAppId()));
    networks.push_back(std::make_unique<Ads::EngineAdsAndroid>(f.GetEngineAdsGameId()));
    networks.push_back(std::make_unique<Ads::FyberAndroid>(f.GetFyberAppId()));
    networks.push_back(std::make_unique<Ads::SmaatoAndroid>(f.GetSmaatoPublisherId()));
    networks.push_back(std::make_unique<Ads::InMobiAndroid>(f.GetInMobiAccountId()));
    return networks;
}

TEST_F(NetworkAdaptersTest, ElevenConfigurationsFromTheProductionContext) {
    // Generic entries look up their adapter class in the settings under their own class name.
    // Predefined ones need no such setting, so only these four are registered, and before any
    // adapter is built.
    Ads::AdsSettings::AdapterConfigurationClassName("AppLovinAndroid", "com.example.AppLovinConnector");
    Ads::AdsSettings::AdapterConfigurationClassName("FyberAndroid", "com.example.FyberConfiguration");
    Ads::AdsSettings::AdapterConfigurationClassName("SmaatoAndroid", "com.example.SmaatoConfiguration");
    Ads::AdsSettings::AdapterConfigurationClassName("InMobiAndroid", "com.example.InMobiConfiguration");
    FillProductionContext(Corvane::Framework::Core::Context::Context::GetInstance());
    const ProductionIds ids;
    const std::vector<NetworkRow> expected{
        {"AppLovinAndroid", std::nullopt, "com.example.AppLovinConnector", "<none>"},
        {"AdmobAndroid", PredefinedNetwork::AdMob, "", ""},
        {"ChartboostAndroid", PredefinedNetwork::Chartboost, "", "<none>"},
        {"FacebookAndroid", PredefinedNetwork::Facebook, "",
         "placement_ids=[\"1000000000000001_2000000000000001\",\"1000000000000001_2000000000000002\","
         "\"1000000000000001_2000000000000003\"];"},
        {"IronSourceAndroid", PredefinedNetwork::IronSource, "", "applicationKey=" + ids.ironsource + ";"},
        {"AdColonyAndroid", PredefinedNetwork::AdColony, "", "<none>"},
        {"VungleAndroid", PredefinedNetwork::Vungle, "", "appId=" + ids.vungle + ";"},
        {"EngineAdsAndroid", PredefinedNetwork::EngineAds, "", "gameId=" + ids.engineAds + ";"},
        {"FyberAndroid", std::nullopt, "com.example.FyberConfiguration", "appID=" + ids.fyber + ";"},
        {"SmaatoAndroid", std::nullopt, "com.example.SmaatoConfiguration", "publisherId=" + ids.smaato + ";"},
        {"InMobiAndroid", std::nullopt, "com.example.InMobiConfiguration", "accountid=" + ids.inmobi + ";"},
    };
    const auto networks = ElevenFromContext();
    // A fatal check, since the loop below indexes both lists by the same number.
    ASSERT_EQ(networks.size(), expected.size());
    for (std::size_t i = 0; i < networks.size(); ++i) {
        SCOPED_TRACE(expected[i].className);
        EXPECT_EQ(Base::DynamicTypeName(*networks[i]),
                  "Corvane.Framework.Services.Advertising." + expected[i].className);
        EXPECT_EQ(networks[i]->Predefined, expected[i].predefined);
        EXPECT_EQ(networks[i]->AdapterConfigurationClassName, expected[i].adapterClass);
        EXPECT_EQ(Text(networks[i]->NetworkConfiguration), expected[i].configuration);
    }
    // Missing credentials raise nothing and log nothing above Debug.
    EXPECT_TRUE(Texts(LogLevel::Warn).empty());
    EXPECT_TRUE(Texts(LogLevel::Error).empty());
    // No test code loaded this service; it was registered as a side effect of constructing the
    // Facebook adapter.
    EXPECT_TRUE(ServiceLocator::Instance().HasService<Ads::FacebookAdsAndroidCCPAListenerService>());
}

// Compares the full model of each Android adapter, names and flags together. Key spelling differs
// between networks, as in appId and appID, and has to stay exactly as listed.
TEST_F(NetworkAdaptersTest, ParameterModelsInTheirOrder) {
    // The rows are filled inside a lambda because the adapters are held by unique_ptr, and
    // elements of a braced initializer list cannot be moved out of it.
    const std::vector<std::pair<std::unique_ptr<Ads::MediatedNetworkAdapter>, Model>> rows = [] {
        std::vector<std::pair<std::unique_ptr<Ads::MediatedNetworkAdapter>, Model>> r;
        r.emplace_back(std::make_unique<Ads::AppLovinAndroid>(), Model{{"sdk_key", R}});
        r.emplace_back(std::make_unique<Ads::AdmobAndroid>(), Model{{"ad_test_device_identifier", O}});
        r.emplace_back(std::make_unique<Ads::ChartboostAndroid>("a", "s"),
                       Model{{"appId", R}, {"appSignature", R}});
        // Built without ids on purpose: the model describes what the network accepts and stays
        // complete even when the credentials are missing and no configuration can be built.
        r.emplace_back(std::make_unique<Ads::FacebookAndroid>(std::nullopt),
                       Model{{"placement_ids", R}, {"test_mode", O}});
        r.emplace_back(std::make_unique<Ads::IronSourceAndroid>("k"), Model{{"applicationKey", R}});
        r.emplace_back(std::make_unique<Ads::AdColonyAndroid>("a", std::nullopt, std::nullopt),
                       Model{{"appId", R}, {"allZoneIds", R}, {"userId", N}});
        r.emplace_back(std::make_unique<Ads::VungleAndroid>("v"), Model{{"appId", R}});
        r.emplace_back(std::make_unique<Ads::EngineAdsAndroid>("g"), Model{{"gameId", R}});
        r.emplace_back(std::make_unique<Ads::FyberAndroid>("f"), Model{{"appID", R}});
        r.emplace_back(std::make_unique<Ads::SmaatoAndroid>("p"),
                       Model{{"publisherId", R}, {"adTestMode", O}});
        r.emplace_back(std::make_unique<Ads::InMobiAndroid>("i"), Model{{"accountid", R}});
        return r;
    }();
    for (const auto& [network, model] : rows) {
        SCOPED_TRACE(Base::DynamicTypeName(*network));
        EXPECT_EQ(network->ParameterModel(), model);
    }
}

// One adapter built from given credentials, and its configuration.
struct CredentialCase {
    std::string name;
    // A factory and not a finished adapter, so each one is constructed inside the loop, where a
    // failure is reported under its case name.
    std::function<std::unique_ptr<MediatedNetwork>()> make;
    std::string configuration;
};

// Plain string credentials are trimmed, and a required one that is missing or blank gives no
// configuration at all. Lists are passed as JSON text, so an empty list becomes [] and satisfies
// the required check, while a missing Facebook list does not.
TEST_F(NetworkAdaptersTest, MissingBlankAndPaddedCredentials) {
    using List = std::vector<std::string>;
    const std::vector<CredentialCase> cases{
        {"ironSource padded", [] { return std::make_unique<Ads::IronSourceAndroid>("  0a1b2c3d \t"); },
         "applicationKey=0a1b2c3d;"},
        {"ironSource spaces only", [] { return std::make_unique<Ads::IronSourceAndroid>("   "); }, "<none>"},
        {"ironSource none", [] { return std::make_unique<Ads::IronSourceAndroid>(std::nullopt); }, "<none>"},
        {"Facebook none", [] { return std::make_unique<Ads::FacebookAndroid>(std::nullopt); }, "<none>"},
        {"Facebook empty list", [] { return std::make_unique<Ads::FacebookAndroid>(List{}); },
         "placement_ids=[];"},
        {"Facebook odd ids",
         [] {
             // Items inside a list are not trimmed, so " c " keeps its spaces. The quote is
             // escaped for JSON, and the byte that is not valid UTF-8 is replaced so that the text
             // stays valid.
             return std::make_unique<Ads::FacebookAndroid>(List{"a\"b", " c ", "\xFF"});
         },
         "placement_ids=[\"a\\\"b\",\" c \",\"\xEF\xBF\xBD\"];"},
        {"AdColony without zone ids",
         [] {
             // Missing zone ids turn into the JSON text null, a non-empty string that passes the
             // required check. The missing user id is different: it is stored as no value, which
             // its nullable flag allows.
             return std::make_unique<Ads::AdColonyAndroid>("app000000000000000001", std::nullopt,
                                                           std::nullopt);
         },
         "appId=app000000000000000001;allZoneIds=null;userId=<null>;"},
        {"AdColony with zone ids, no user",
         [] {
             return std::make_unique<Ads::AdColonyAndroid>("app1", List{"vz1", "vz2"}, std::nullopt);
         },
         "appId=app1;allZoneIds=[\"vz1\",\"vz2\"];userId=<null>;"},
        {"AdColony with a user",
         [] { return std::make_unique<Ads::AdColonyAndroid>("app1", List{"vz1"}, " user "); },
         "appId=app1;allZoneIds=[\"vz1\"];userId=user;"},
        {"AdColony blank app id",
         [] { return std::make_unique<Ads::AdColonyAndroid>(" ", List{"vz1"}, "u"); }, "<none>"},
        {"Chartboost signature missing",
         [] { return std::make_unique<Ads::ChartboostAndroid>("id", std::nullopt); }, "<none>"},
        {"Chartboost both", [] { return std::make_unique<Ads::ChartboostAndroid>("id", "sig"); },
         "appId=id;appSignature=sig;"},
        {"AppLovin with a key", [] { return std::make_unique<Ads::AppLovinAndroid>(" key "); },
         "sdk_key=key;"},
        {"AppLovin with no key", [] { return std::make_unique<Ads::AppLovinAndroid>(std::nullopt); },
         "<none>"},
        {"AppLovin on iOS", [] { return std::make_unique<Ads::AppLoviniOS>(); }, "<none>"},
        {"AppLovin on iOS with a key", [] { return std::make_unique<Ads::AppLoviniOS>("k"); }, "sdk_key=k;"},
        {"nothing set", [] { return std::make_unique<Ads::AdEmpty>(); }, "<none>"},
    };
    for (const CredentialCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The temporary adapter lives until the end of the full expression, so its configuration
        // is still valid while Text reads it.
        EXPECT_EQ(Text(c.make()->NetworkConfiguration), c.configuration);
    }
}

// Optional means a key may be left unset, not that it may be set to no value. Doing so fails the
// build even though the required publisherId is present.
TEST_F(NetworkAdaptersTest, OptionalKeySetToNoneFailsTheBuild) {
    const Ads::SmaatoAndroid smaato("1234567890");
    // The builder gets its own copy of the model, as it shares and can extend whatever it is
    // handed.
    auto builder =
        NetworkParameterBuilder::Create(smaato, std::make_shared<Model>(smaato.ParameterModel()), true);
    EXPECT_EQ(builder.Set("publisherId", "1").Set("adTestMode", std::nullopt).Build(), nullptr);
    // With no map on failure the caller gets only null, so the reason has to be found in the Debug
    // log.
    EXPECT_TRUE(
        Has(LogLevel::Debug, Message(Ads::AdsConsts::ErrorString::XParameterCannotBeNullForYAdNetwork,
                                     "adTestMode", "Corvane.Framework.Services.Advertising.SmaatoAndroid")));
}

// Whether a network is predefined can depend on the platform: AppLovin is a predefined entry on
// iOS, while its Android adapter is a generic one.
TEST_F(NetworkAdaptersTest, EntryKindsAndClassNames) {
    Ads::AdsSettings::AdapterConfigurationClassName("FyberiOS", "FyberIosConfiguration");
    const Ads::FyberiOS fyber("1");
    EXPECT_EQ(fyber.Predefined, std::nullopt);
    EXPECT_EQ(fyber.AdapterConfigurationClassName, "FyberIosConfiguration");
    const Ads::AppLoviniOS applovin;
    EXPECT_EQ(applovin.Predefined, PredefinedNetwork::AppLovin);
    // Generic entries without a class name in the settings name none.
    EXPECT_EQ(Ads::InMobiAndroid("1").AdapterConfigurationClassName, "");
    const Ads::AdEmpty empty;
    EXPECT_EQ(empty.Predefined, std::nullopt);
    EXPECT_EQ(empty.AdapterConfigurationClassName, "");
}

TEST_F(NetworkAdaptersTest, TheFacebookListenerIsLoadedOnce) {
    ListenerServices& s = Launch();
    // Set before the first adapter is built, so the listener already finds the denial when it
    // starts.
    s.compliance->ccpa = Compliance::ConsentStatus::Deny;
    Ads::FacebookAndroid first(std::vector<std::string>{"p"});
    Ads::FacebookAndroid second(std::vector<std::string>{"q"});
    // Two adapters were built but the native side was called once, so the second found the
    // listener already loaded. A second load would also have added another consent handler.
    EXPECT_EQ(Ads::AdsPlatform::NativeCalls(),
              (std::vector<Ads::AdsPlatform::NativeCall>{{"setLDU", {2, 1, 1000}}}));
    EXPECT_EQ(s.compliance->ccpaChanged.Count(), 1u);
    EXPECT_EQ(Text(second.NetworkConfiguration), "placement_ids=[\"q\"];");
}

// A failed listener must not cost the network its configuration, nor be tried again by the next
// adapter that wants it.
TEST_F(NetworkAdaptersTest, AListenerThatFailedToStartIsNotLoadedAgain) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    // Makes the listener's native call throw, so the service fails during its start.
    bridge->failingStep = "setLDU";
    bridge->failure = FakeJavaBridge::Failure::Throw;
    ListenerServices& s = Launch(bridge);
    s.compliance->ccpa = Compliance::ConsentStatus::Deny;

    // The load fails inside this constructor, yet the adapter is still built and keeps its
    // placement ids.
    Ads::FacebookAndroid first(std::vector<std::string>{"p"});
    EXPECT_FALSE(ServiceLocator::Instance().HasService<Ads::FacebookAdsAndroidCCPAListenerService>());
    EXPECT_EQ(Text(first.NetworkConfiguration), "placement_ids=[\"p\"];");
    EXPECT_EQ(Texts(LogLevel::Error).size(), 1u);  // the locator's

    // The bridge works from here on, so a second attempt would succeed and show up as another
    // call.
    bridge->failure = FakeJavaBridge::Failure::None;
    Ads::FacebookAndroid second(std::vector<std::string>{"q"});
    EXPECT_EQ(Text(second.NetworkConfiguration), "placement_ids=[\"q\"];");
    // Filtering by logger class leaves out the locator's earlier error and keeps the adapter's own
    // explanation for skipping the load.
    const std::vector<std::string> errors = Texts(LogLevel::Error, "MediatedNetworkAdapter");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0],
              "Corvane.Framework.Services.Advertising.FacebookAdsAndroidCCPAListenerService failed to start "
              "before and "
              "cannot be loaded again; the network goes on without it");
    // Still the one call from the failed start, which proves the second adapter did not try again.
    EXPECT_EQ(bridge->staticCalls.size(), 1u);
}

// The iOS adapters load their listeners on construction as well, even when the adapter itself ends
// up without a configuration, as Facebook does here without placement ids.
TEST_F(NetworkAdaptersTest, IosAdaptersLoadTheirListeners) {
    Ads::AdmobiOS admob;
    Ads::AdmobiOS again;
    Ads::FacebookiOS facebook(std::nullopt);
    EXPECT_EQ(Text(admob.NetworkConfiguration), "");
    EXPECT_EQ(Text(facebook.NetworkConfiguration), "<none>");
    EXPECT_TRUE(ServiceLocator::Instance().HasService<Ads::GoogleMobileAdsiOSComplianceListenerService>());
    EXPECT_TRUE(ServiceLocator::Instance().HasService<Ads::FacebookAdsiOSComplianceListenerService>());
    // Logged once although the AdMob adapter was built twice, so the listeners did not start a
    // second time.
    EXPECT_EQ(
        Count(LogLevel::Debug, "Apple Tracking is NOT denied or restricted. Not disabling IAP Reporting"),
        1u);
}

// A test device identifier that cannot be obtained is reported as no value and does not reach the
// caller as an exception.
TEST_F(NetworkAdaptersTest, TestDeviceIdentifiers) {
    EXPECT_EQ(Ads::GoogleAndroidTestDeviceIdentifierProvider::GetTestDeviceIdentifier(), std::nullopt);
    EXPECT_EQ(EngineLog().Count(Engine::LogType::Exception), 0u);
    // With this bridge in place the Android lookup runs into an exception, which goes to the
    // engine log while the result stays empty. The count therefore moves from 0 to 1.
    Ads::AdsPlatform::JavaBridge(std::make_shared<FakeJavaBridge>());
    EXPECT_EQ(Ads::GoogleAndroidTestDeviceIdentifierProvider::GetTestDeviceIdentifier(), std::nullopt);
    EXPECT_EQ(EngineLog().Count(Engine::LogType::Exception), 1u);
    // The iOS provider also gives no value, and neither provider logs a warning.
    EXPECT_EQ(Ads::GoogleiOSTestDeviceIdentifierProvider::GetTestDeviceIdentifier(), std::nullopt);
    EXPECT_TRUE(Texts(LogLevel::Warn).empty());
}

}  // namespace
}  // namespace AdsTest
