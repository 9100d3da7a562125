/*
 * Checks how ad network identifiers are stored, read back and topped up with test values, plus ad
 * placeholder formatting and the loading of ad settings from JSON. Builder and Fetcher share no
 * object here except the Context singleton: a builder writes keys into it, and a fetcher reads
 * them back as optionals. The first write of a key wins, so the order of writes within a test
 * decides the outcome. The getter table lets several tests run the same check over the whole key
 * set. Contexts, settings and captured logs are shared state, which the base fixture sets up
 * afresh around each test.
 */
#include "framework/ads/AdsContext.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ads/AdTestContextInitializer.h"
#include "framework/ads/AdsExtension.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace AdsTest {
namespace {

using Ads::AdsConsts;
using Ads::AdsContext;
using Corvane::Framework::Core::Context::Context;
using TextList = AdsContext::TextList;

class AdsContextTest : public AdsFixture {
protected:
    Context& Store() { return Context::GetInstance(); }
    // Builds a new fetcher per call. RequiredReads instead holds one across writes, which shows
    // that a fetcher looks values up at read time and takes no snapshot.
    AdsContext::Fetcher Fetch() { return AdsContext::Fetcher::Create(Store()); }
};

// A getter with the key it reads, as text ("<none>" for none, lists joined by "|").
struct Getter {
    // Not owned: the pointer must outlive the table, which holds for the key constants used to
    // fill it.
    const char* key;
    std::function<std::string(const AdsContext::Fetcher&)> read;
};

std::string Text(const std::optional<std::string>& v) {
    return v.value_or("<none>");
}
std::string Text(const std::optional<TextList>& v) {
    if (!v) {
        return "<none>";
    }
    std::string out;
    for (const std::string& s : *v) {
        // The separator goes in front of an element once some text exists, so {"fb1", "fb2"}
        // becomes "fb1|fb2" with no trailing bar.
        out += (out.empty() ? "" : "|") + s;
    }
    return out;
}

// The row order is part of the contract: EverySetterReachesItsGetter matches rows to expected
// texts by index. A new getter needs its row here, its text at the same position there, and a new
// count in the size assertion.
std::vector<Getter> Getters() {
    using F = AdsContext::Fetcher;
    using K = AdsConsts::Context;
    return {
        {K::KeyAdmobAppIdentifier, [](const F& f) { return Text(f.GetAdmobAppIdentifier()); }},
        {K::KeyApplovinSdkKey, [](const F& f) { return Text(f.GetAppLovinSdkKey()); }},
        {K::KeyChartboostAppID, [](const F& f) { return Text(f.GetChartboostAppId()); }},
        {K::KeyChartboostAppSignature, [](const F& f) { return Text(f.GetChartboostAppSignature()); }},
        {K::KeyFacebookPlacementIds, [](const F& f) { return Text(f.GetFacebookPlacementIds()); }},
        {K::KeyAdcolonyAppID, [](const F& f) { return Text(f.GetAdColonyAppId()); }},
        {K::KeyAdcolonyUserID, [](const F& f) { return Text(f.GetAdColonyUserId()); }},
        {K::KeyAdcolonyAllZoneIds, [](const F& f) { return Text(f.GetAdColonyAllZoneIds()); }},
        {K::KeyFyberAppID, [](const F& f) { return Text(f.GetFyberAppId()); }},
        {K::KeyIronsourceApplicationKey, [](const F& f) { return Text(f.GetIronSourceApplicationKey()); }},
        {K::KeyVungleAppID, [](const F& f) { return Text(f.GetVungleAppId()); }},
        {K::KeyEngineadsGameID, [](const F& f) { return Text(f.GetEngineAdsGameId()); }},
        {K::KeySmaatoPublisherID, [](const F& f) { return Text(f.GetSmaatoPublisherId()); }},
        {K::KeyInmobiAccountID, [](const F& f) { return Text(f.GetInMobiAccountId()); }},
    };
}

// Each setter gets a distinct text, so a setter and getter that disagree on a key, or two swapped
// arguments, show up as a mismatch.
TEST_F(AdsContextTest, EverySetterReachesItsGetter) {
    AdsContext::Builder::Create(Store())
        .SetAdmob("admob")
        .SetAppLovin("applovin")
        .SetChartboost("cb-id", "cb-sig")
        .SetFacebook(TextList{"fb1", "fb2"})
        .SetAdColony("ac-id", TextList{"z1"}, "ac-user")
        .SetFyber("fyber")
        .SetIronSource("iron")
        .SetVungle("vungle")
        .SetEngineAds("engine")
        .SetSmaato("smaato")
        .SetInMobi("inmobi");
    // Follows the rows of Getters(), not the argument order of the setters: SetAdColony takes
    // zones before the user, yet "ac-user" stands at index 6 and "z1" at index 7.
    const std::vector<std::string> expected{"admob",  "applovin", "cb-id",  "cb-sig", "fb1|fb2",
                                            "ac-id",  "ac-user",  "z1",     "fyber",  "iron",
                                            "vungle", "engine",   "smaato", "inmobi"};
    const std::vector<Getter> getters = Getters();
    // Fatal on purpose, since the loop indexes expected with the getters' count and would read
    // past its end if the table grew alone.
    ASSERT_EQ(getters.size(), 14u);
    for (std::size_t i = 0; i < getters.size(); ++i) {
        SCOPED_TRACE(getters[i].key);
        EXPECT_EQ(getters[i].read(Fetch()), expected[i]);
        EXPECT_TRUE(Store().ContainsData("AdsContext", getters[i].key));
    }
    // Each key was written once into a fresh context, so no repeat message may appear, whatever
    // the log category.
    EXPECT_TRUE(Texts(LogLevel::Debug).empty());
}

TEST_F(AdsContextTest, FirstValueStaysAndRepeatsAreLoggedInWriteOrder) {
    AdsContext::Builder::Create(Store()).SetAdmob("first").SetAdColony("ac", TextList{"z"}, std::nullopt);
    // Repeats the four keys of the line above with other values, among them a none over a stored
    // list and a value over a stored none.
    AdsContext::Builder::Create(Store()).SetAdmob("second").SetAdColony("ac2", std::nullopt, "user");
    EXPECT_EQ(Fetch().GetAdmobAppIdentifier(), std::optional<std::string>("first"));
    // The first write stored none for the user, and that counts as the first value, so the later
    // "user" is refused.
    EXPECT_EQ(Fetch().GetAdColonyUserId(), std::nullopt);
    // One line per refused key. SetAdColony writes app id, user id, then zone ids, which differs
    // from its parameter order, and the zone ids are logged although the new value was none.
    EXPECT_EQ(Texts(LogLevel::Debug, "AdsContext"),
              (std::vector<std::string>{
                  "Context has already data for key: admobappidentifier. Cannot be overwritten.",
                  "Context has already data for key: adcolonyappid. Cannot be overwritten.",
                  "Context has already data for key: adcolonyuserid. Cannot be overwritten.",
                  "Context has already data for key: adcolonyallzoneids. Cannot be overwritten."}));
}

// A key written as none and a key never written read alike through the fetcher. Only ContainsData
// tells them apart, and that difference decides whether a later write is accepted.
TEST_F(AdsContextTest, NoneIsAPresentKeyWithoutAValue) {
    AdsContext::Builder::Create(Store()).SetAdColony("app0123456789abcdef01",
                                                     TextList{"vz0123456789abcdef01"}, std::nullopt);
    EXPECT_TRUE(Store().ContainsData("AdsContext", "adcolonyuserid"));
    EXPECT_EQ(Fetch().GetAdColonyUserId(), std::nullopt);
    EXPECT_FALSE(Store().ContainsData("AdsContext", "fyberappid"));
    EXPECT_EQ(Fetch().GetFyberAppId(), std::nullopt);
    // A later write of a present key without a value is still a repeat.
    AdsContext::Builder::Create(Store()).SetAdColony("x", std::nullopt, "late user");
    EXPECT_EQ(Fetch().GetAdColonyUserId(), std::nullopt);
}

TEST_F(AdsContextTest, ChartboostKeepsAnOldAppIdAndAddsTheSignature) {
    AdsContext::Builder::Create(Store()).SetChartboost("old-id", std::nullopt);
    // The call above also stored the signature key, as none. Without removing it, "new-sig" would
    // be refused as a repeat.
    Store().RemoveData("AdsContext", "chartboostappsignature");
    AdsContext::Builder::Create(Store()).SetChartboost("new-id", "new-sig");
    // The two Chartboost keys are guarded one by one: a refused app id does not stop the signature
    // in the same call from being stored.
    EXPECT_EQ(Fetch().GetChartboostAppId(), std::optional<std::string>("old-id"));
    EXPECT_EQ(Fetch().GetChartboostAppSignature(), std::optional<std::string>("new-sig"));
}

TEST_F(AdsContextTest, MissingContextAndProductionGaps) {
    // Must come before the first write, because the context must not exist yet. The reads that
    // follow show that a missing context yields none instead of an error.
    EXPECT_FALSE(Store().HasContext("AdsContext"));
    for (const Getter& getter : Getters()) {
        SCOPED_TRACE(getter.key);
        EXPECT_EQ(getter.read(Fetch()), "<none>");
    }
    FillProductionContext(Store());
    EXPECT_EQ(Fetch().GetChartboostAppId(), std::nullopt);
    EXPECT_EQ(Fetch().GetChartboostAppSignature(), std::nullopt);
    EXPECT_EQ(Fetch().GetAdColonyAppId(), std::nullopt);
    EXPECT_EQ(Fetch().GetAdColonyAllZoneIds(), std::nullopt);
    // The arrow dereferences the optional unchecked, so this line relies on the production context
    // holding a Facebook list.
    EXPECT_EQ(Fetch().GetFacebookPlacementIds()->size(), 3u);
    EXPECT_EQ(Fetch().GetEngineAdsGameId(), std::optional<std::string>("1234567"));
}

TEST_F(AdsContextTest, MistypedValuesAreCastErrors) {
    // Values go in through the raw store because the builder's typed setters could not produce
    // these mismatches: a number under a text key, a text under a list key and a list under a text
    // key.
    Store().CreateContext("AdsContext", false);
    ASSERT_TRUE(Store().PutData("AdsContext", "admobappidentifier", Base::Value(12), false));
    ASSERT_TRUE(
        Store().PutData("AdsContext", "facebookplacementids", Base::Value(std::string("a,b")), false));
    ASSERT_TRUE(Store().PutData("AdsContext", "vungleappid", Base::Value(TextList{"v"}), false));
    EXPECT_THROW((void)Fetch().GetAdmobAppIdentifier(), std::bad_cast);
    EXPECT_THROW((void)Fetch().GetFacebookPlacementIds(), Ads::AdsContextCastError);
    EXPECT_THROW((void)Fetch().GetVungleAppId(), std::bad_cast);
    // EXPECT_THROW cannot look at the message, so the read is repeated to check that the error
    // names the key. If nothing were thrown this block would pass silently, but the first
    // expectation above already covers that.
    try {
        (void)Fetch().GetAdmobAppIdentifier();
    } catch (const std::bad_cast& e) {
        EXPECT_NE(std::string(e.what()).find("admobappidentifier"), std::string::npos);
    }
    // The others still read.
    EXPECT_EQ(Fetch().GetFyberAppId(), std::nullopt);
}

TEST_F(AdsContextTest, RequiredReads) {
    // Created before any ads context exists and used after the writes below, so it also proves
    // that a fetcher follows later changes.
    const AdsContext::Fetcher fetcher = Fetch();
    try {
        (void)fetcher.GetData<std::string>("fyberappid", true);
        ADD_FAILURE() << "no error for a missing context";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "fyberappid is required for AdsContext");
    }
    AdsContext::Builder::Create(Store()).SetFyber(std::nullopt).SetVungle("v");
    // Required means having a value, not just a key: "fyberappid" is present as none and throws
    // just like "smaatopublisherid", which was never written. With the flag false the same key
    // reads as none.
    EXPECT_THROW((void)fetcher.GetData<std::string>("fyberappid", true), std::runtime_error);
    EXPECT_THROW((void)fetcher.GetData<std::string>("smaatopublisherid", true), std::runtime_error);
    EXPECT_EQ(fetcher.GetData<std::string>("vungleappid", true), std::optional<std::string>("v"));
    EXPECT_EQ(fetcher.GetData<std::string>("fyberappid", false), std::nullopt);
}

TEST_F(AdsContextTest, TestCredentialsFillOnlyWhatTheGameLeftUnset) {
    // These are the settings' credential names in mixed case, such as "fyberAppID", not the
    // lower-case context keys such as "fyberappid". No AdColony user and no Facebook entry is
    // given, and both gaps are checked below.
    const std::vector<std::pair<std::string, std::string>> credentials{
        {"admobAppIdentifier", "ca-app-pub-1111111111111111~1111111111"},
        {"applovinSdkKey", "test-applovin"},
        {"fyberAppID", "654321"},
        {"vungleAppID", "test-vungle"},
        {"engineAdsGameID", "7654321"},
        {"smaatoPublisherID", "0987654321"},
        {"inmobiAccountID", "test-inmobi"},
        {"adColonyAppID", "app000000000000000001"},
        {"adColonyAllZoneIds", "vz000000000000000001,,vz000000000000000002"},
        {"chartboostAppID", "000000000000000000000001"},
        {"chartboostAppSignature", "0000000000000000000000000000000000000001"},
        {"ironsourceApplicationKey", "test-iron"},
    };
    for (const auto& [name, value] : credentials) {
        Ads::AdsSettings::TestCredential(name, value);
    }
    EXPECT_EQ(Ads::AdTestContextInitializer::chartboostAppSignature(),
              std::optional<std::string>("0000000000000000000000000000000000000001"));

    // The game's values must go in first. As the first write wins, the initializer then fills just
    // the gaps; in the opposite order the test values would stay and the game's would be refused.
    FillProductionContext(Store());
    Ads::AdTestContextInitializer::Initialize(Store());
    const AdsContext::Fetcher f = Fetch();
    EXPECT_EQ(f.GetAdmobAppIdentifier(),
              std::optional<std::string>("ca-app-pub-0000000000000000~0000000000"));
    // The game's "123456" stays and the credential "654321" is refused, whereas the Chartboost and
    // AdColony ids, unset by the game, come from the credentials.
    EXPECT_EQ(f.GetFyberAppId(), std::optional<std::string>("123456"));
    EXPECT_EQ(f.GetChartboostAppId(), std::optional<std::string>("000000000000000000000001"));
    EXPECT_EQ(f.GetAdColonyAppId(), std::optional<std::string>("app000000000000000001"));
    // The zone text is split at commas and empty parts are kept: two commas in a row give three
    // elements with an empty one in the middle.
    EXPECT_EQ(f.GetAdColonyAllZoneIds(),
              (std::optional<TextList>{{"vz000000000000000001", "", "vz000000000000000002"}}));
    // With no credential for it, the user id is still written, as a present key without a value.
    EXPECT_TRUE(Store().ContainsData("AdsContext", "adcolonyuserid"));
    EXPECT_EQ(f.GetAdColonyUserId(), std::nullopt);
    EXPECT_EQ(f.GetFacebookPlacementIds()->front(), "1000000000000001_2000000000000001");
    // Eight repeats: every key the game had set, except Facebook's, which the test set lacks.
    EXPECT_EQ(Texts(LogLevel::Debug, "AdsContext").size(), 8u);
}

TEST_F(AdsContextTest, UnsetTestCredentialsAreWrittenAsNone) {
    Ads::AdTestContextInitializer::Initialize(Store());
    for (const Getter& getter : Getters()) {
        SCOPED_TRACE(getter.key);
        EXPECT_EQ(getter.read(Fetch()), "<none>");
        // Thirteen of the fourteen keys exist as none after the initializer, and the Facebook key
        // stays absent. The key is wrapped in std::string so that the texts are compared, not the
        // pointers.
        EXPECT_EQ(Store().ContainsData("AdsContext", getter.key),
                  std::string(getter.key) != "facebookplacementids");
    }
}

TEST(AdsExtensionTest, NumberedPlaceholders) {
    // Placeholders count from zero and may repeat: {0} is filled twice with "unit", and 2.5 keeps
    // its short decimal form.
    EXPECT_EQ(Ads::AdsExtension::SetAdParams("{0}/{1}/{0}", {Base::Value("unit"), Base::Value(2.5)}),
              "unit/2.5/unit");
    // With an empty argument list the placeholder stays in the text as written.
    EXPECT_EQ(Ads::AdsExtension::SetAdParams("no args {0}", {}), "no args {0}");
    // An argument that no placeholder names is ignored: {1} picks 7 and the leading true goes
    // unused.
    EXPECT_EQ(Ads::AdsExtension::SetAdParams("{1}", {Base::Value(true), Base::Value(7)}), "7");
}

class AdsSettingsTest : public AdsFixture {};

TEST_F(AdsSettingsTest, SettingsFileFillsEveryKindOfValue) {
    // Has one entry for each kind of setting, plus an unknown key, which must not make the load
    // fail.
    const std::string text = R"({
        "testAdUnitIds": {"Mobile": {"Banner": "m-b", "RewardedVideo": "m-r"}, "Tablet": {"Interstitial": "t-i"}},
        "testCredentials": {"fyberAppID": "111111"},
        "adapterConfigurationClassNames": {"FyberAndroid": "com.example.FyberConfiguration"},
        "facebookAndroidHelperClassName": "com.example.FacebookHelper",
        "screen": {"width": 800, "height": 1280, "dpi": 213.5},
        "somethingElse": 1
    })";
    ASSERT_TRUE(Ads::AdsSettings::Load(text));
    EXPECT_EQ(Ads::AdsSettings::TestAdUnitId(Ads::AdDeviceType::Mobile, Ads::AdType::Banner), "m-b");
    EXPECT_EQ(Ads::AdsSettings::TestAdUnitId(Ads::AdDeviceType::Mobile, Ads::AdType::Interstitial), "");
    EXPECT_EQ(Ads::AdsSettings::TestAdUnitId(Ads::AdDeviceType::Tablet, Ads::AdType::Interstitial), "t-i");
    EXPECT_EQ(Ads::AdsSettings::TestCredential("fyberAppID"), std::optional<std::string>("111111"));
    EXPECT_EQ(Ads::AdsSettings::TestCredential("vungleAppID"), std::nullopt);
    EXPECT_EQ(Ads::AdsSettings::AdapterConfigurationClassName("FyberAndroid"),
              "com.example.FyberConfiguration");
    EXPECT_EQ(Ads::AdsSettings::FacebookAndroidHelperClassName(), "com.example.FacebookHelper");
    EXPECT_EQ(Ads::AdsSettings::Screen(), (std::optional<Ads::ScreenMetrics>{{800, 1280, 213.5f}}));
    // The loaded screen replaces the one the fixture set in SetUp, and the platform reports the
    // settings' screen when there is one.
    EXPECT_EQ(Ads::AdsPlatform::Screen(), (Ads::ScreenMetrics{800, 1280, 213.5f}));

    TestSupport::TempDir dir;
    { std::ofstream(dir.File("ads.json")) << R"({"testCredentials": {"fyberAppID": "222222"}})"; }
    // The stream above is a temporary that closes at the end of its statement, so the file is
    // fully written before it is loaded.
    ASSERT_TRUE(Ads::AdsSettings::LoadFile(dir.File("ads.json")));
    // Settings behave unlike the context: a later load overwrites, so "222222" replaces "111111".
    // Entries the second file does not mention, such as the banner unit, keep their values.
    EXPECT_EQ(Ads::AdsSettings::TestCredential("fyberAppID"), std::optional<std::string>("222222"));
    EXPECT_EQ(Ads::AdsSettings::TestAdUnitId(Ads::AdDeviceType::Mobile, Ads::AdType::Banner), "m-b");
    EXPECT_FALSE(Ads::AdsSettings::LoadFile(dir.File("missing.json")));
}

TEST_F(AdsSettingsTest, BadSettingsChangeNothing) {
    ASSERT_TRUE(Ads::AdsSettings::Load(R"({"testCredentials": {"fyberAppID": "111111"}})"));
    // Clears the screen the fixture set, so that a screen taken from a bad row would be noticed
    // and the engine's fallback can be checked at the end.
    Ads::AdsSettings::Screen(std::nullopt);
    // Loading is all or nothing. Several rows pair a valid entry with a bad one: "333333" is a
    // fine credential, but the screen beside it lacks its dpi, so "111111" must stay. Other rows
    // cover text that is no JSON object, wrong value types, and a negative or fractional width.
    for (const char* bad :
         {"", "[]", "{", R"({"testCredentials": {"fyberAppID": 5}})",
          R"({"testCredentials": "x", "facebookAndroidHelperClassName": "y"})",
          R"({"facebookAndroidHelperClassName": "y", "testAdUnitIds": {"Mobile": {"Banner": 1}}})",
          R"({"testCredentials": {"fyberAppID": "333333"}, "screen": {"width": 1, "height": 2}})",
          R"({"screen": {"width": -1, "height": 2, "dpi": 3}})",
          R"({"screen": {"width": 1.5, "height": 2, "dpi": 3}})"}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(Ads::AdsSettings::Load(bad));
        // State carries over from row to row, so these checks run after each load to pin a leaked
        // value to the row that caused it.
        EXPECT_EQ(Ads::AdsSettings::TestCredential("fyberAppID"), std::optional<std::string>("111111"));
        EXPECT_EQ(Ads::AdsSettings::FacebookAndroidHelperClassName(), "");
        EXPECT_EQ(Ads::AdsSettings::Screen(), std::nullopt);
    }
    // Without settings the engine's screen is the display.
    EXPECT_EQ(Ads::AdsPlatform::Screen(), (Ads::ScreenMetrics{1080, 1920, 96.0f}));
}

}  // namespace
}  // namespace AdsTest
