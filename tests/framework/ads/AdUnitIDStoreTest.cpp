/*
 * Checks how a store of ad unit ids chooses the unit for a placement from the screen, the platform
 * and test mode. The store decides between phone and tablet while it is being built, so the tests
 * set up the screen, the fake Java bridge and the test unit ids first. A lookup then takes the
 * unit of that device type, falls back to the phone's banner on a tablet too narrow for its own,
 * and swaps in a test unit in test mode. The screen, the bridge and the log live outside the
 * store, so the larger tables call Restart() before each row.
 */
#include "framework/ads/AdUnitIDStore.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "framework/ads/AdUnitIDStoreBackendAndroid.h"
#include "framework/ads/AdUnitIDStoreBackendEmpty.h"
#include "framework/ads/AdUnitIDStoreBackendFactory.h"
#include "framework/ads/TestAdConfig.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace AdsTest {
namespace {

using Ads::AdDeviceType;
using Ads::AdType;
using Ads::AdUnitIDStore;
using Ads::AdUnitInfo;
using Ads::AdUnitInfoPtr;

std::string IdOf(const AdUnitInfoPtr& info) {
    return info ? info->AdUnitId() : std::string("<none>");
}

std::vector<std::string> IdsOf(const std::vector<AdUnitInfoPtr>& infos) {
    std::vector<std::string> ids;
    for (const AdUnitInfoPtr& info : infos) {
        ids.push_back(IdOf(info));
    }
    return ids;
}

// Phone: 2.6 x 4.6 inches. Roomy tablet: 800 dp wide. Cramped tablet: 727.5 dp wide, 7.8 inches.
void PhoneScreen() {
    // The diagonal is about 5.2 inches, below the limit of 6.0, so the store takes this for a
    // phone.
    SetScreen(1080, 1920, 420.0f);
}
void RoomyTabletScreen() {
    // The diagonal is about 9.4 inches, so this is a tablet, and 1600 * 160 / 320 = 800 dp leaves
    // room for the 728 dp a tablet banner needs.
    SetScreen(1600, 2560, 320.0f);
}
void CrampedTabletScreen() {
    // Still a tablet by its diagonal, but 1455 * 160 / 320 = 727.5 dp is just short of 728, which
    // brings on the fallback to the phone's banner.
    SetScreen(1455, 2048, 320.0f);
}

class AdUnitIDStoreTest : public AdsFixture {};

// The key is the pair of device type and info id. An ad unit id may occur more than once, and a
// search by it gives the first match.
TEST_F(AdUnitIDStoreTest, StackKeepsOneUnitPerDeviceTypeAndInfoIdInInsertionOrder) {
    Ads::AdUnitIDStoreStack stack;
    EXPECT_TRUE(stack.IsEmpty());
    auto phone = std::make_shared<const AdUnitInfo>(AdDeviceType::Mobile, "BANNER", "p1", AdType::Banner);
    auto tablet = std::make_shared<const AdUnitInfo>(AdDeviceType::Tablet, "BANNER", "t1", AdType::Banner);
    // Has the phone banner's ad unit id under a different key, so it must be accepted.
    auto shared =
        std::make_shared<const AdUnitInfo>(AdDeviceType::Tablet, "OTHER", "p1", AdType::Interstitial);
    stack.Add(phone);
    stack.Add(tablet);
    stack.Add(shared);

    EXPECT_THROW(
        stack.Add(std::make_shared<const AdUnitInfo>(AdDeviceType::Mobile, "BANNER", "p2", AdType::Banner)),
        std::invalid_argument);
    EXPECT_THROW(stack.Add(nullptr), std::invalid_argument);
    // A reference to the stack's own list, used again after Clear() to show that it follows the
    // stack.
    const std::vector<AdUnitInfoPtr>& list = stack.GetAllAdUnitInfo();
    EXPECT_EQ(IdsOf(list), (std::vector<std::string>{"p1", "t1", "p1"}));  // nothing of the rejected one

    EXPECT_FALSE(stack.IsEmpty());
    EXPECT_TRUE(stack.Exists(AdDeviceType::Tablet, "BANNER"));
    EXPECT_FALSE(stack.Exists(AdDeviceType::Mobile, "OTHER"));
    // Compares pointers: the stack hands back the very object that was added.
    EXPECT_EQ(stack.GetAdUnitInfo(AdDeviceType::Mobile, "BANNER"), phone);
    EXPECT_EQ(stack.GetAdUnitId(AdDeviceType::Tablet, "BANNER"), std::optional<std::string>("t1"));
    EXPECT_EQ(stack.GetAdUnitId(AdDeviceType::Tablet, "NONE"), std::nullopt);
    EXPECT_EQ(stack.GetAdUnitInfoByAdUnitId("p1"), phone);  // the first in insertion order
    EXPECT_EQ(stack.GetAdUnitInfoByAdUnitId(""), nullptr);
    EXPECT_EQ(stack.GetAdUnitInfoByAdUnitId("P1"), nullptr);  // ordinal comparison

    stack.Clear();
    EXPECT_TRUE(stack.IsEmpty());
    EXPECT_TRUE(list.empty());  // the list itself, not a copy
    EXPECT_FALSE(stack.Exists(AdDeviceType::Mobile, "BANNER"));
}

TEST_F(AdUnitIDStoreTest, RepeatedUnitIsAnInvalidArgumentThatEndsTheLoad) {
    std::vector<AdUnitInfo> table = GameTable();
    // Put right behind the phone banner with the same device type and info id, so the load fails
    // at the second entry.
    table.insert(table.begin() + 1, AdUnitInfo(AdDeviceType::Mobile, "BANNER", "again", AdType::Banner));
    EXPECT_THROW(AdUnitIDStore(table, false), std::invalid_argument);

    Ads::AdUnitIDStoreBackendEmpty backend;
    EXPECT_THROW(backend.SetAdUnitIdConfig(table), std::invalid_argument);
    // The load stops at the repeat without undoing what came before: the first unit stays and
    // nothing after it is taken in.
    EXPECT_EQ(IdsOf(backend.AdUnitIdStack().GetAllAdUnitInfo()),
              (std::vector<std::string>{"a0000000000000000000000000000001"}));

    // The same ids under other device types or info ids are no repeat; empty ids are units too.
    const std::vector<AdUnitInfo> odd{{AdDeviceType::Mobile, "", "x", AdType::Banner},
                                      {AdDeviceType::Tablet, "", "x", AdType::Banner},
                                      {AdDeviceType::Mobile, "EMPTY", "", AdType::Interstitial}};
    EXPECT_NO_THROW(AdUnitIDStore(odd, true));
}

// One row: the platform, the screen, and what the store decides.
struct TabletCase {
    std::string name;
    // Whether the fake bridge is installed, which makes the store ask Android. Without it the
    // diagonal rule decides.
    bool android;
    std::int32_t smallestWidthDp;
    // The density the bridge reports, separate from the dpi of the screen below. Widths in dp use
    // densityDpi / 160, so 320 means density 2; if that can't be had, the screen's dpi is used.
    std::int32_t densityDpi;
    // The bridge step that fails in the way given by the next field; rows with F::None leave every
    // step working.
    std::string failingStep;
    FakeJavaBridge::Failure failure;
    Ads::ScreenMetrics screen;
    bool tablet;
    // A tablet needs at least 728 dp. A phone gets true whatever its width, as in the rows with
    // 576 px at 160 dpi.
    bool bannerFits;
    std::vector<std::string> debugRule;  // the back end's Debug lines: the tablet rule
    // Error lines from building the store and asking about the banner once. A failing density
    // query counts twice, a failing smallest width once, so a missing activity, which breaks both,
    // gives three.
    std::size_t errors;
};

// Walks both sides of each limit. A smallest width of 600 dp is a tablet and 599 is not, whatever
// the diagonal. The diagonal must be above 6.0 inches: 576x768 at 160 dpi is 3.6 by 4.8 inches,
// exactly 6.0 and no tablet, while 577x768 comes to about 6.004 and is one. For the banner, 1456
// px at density 2 is 728 dp and fits, 1455 px is 727.5 dp and does not.
TEST_F(AdUnitIDStoreTest, TabletDetection) {
    using F = FakeJavaBridge::Failure;
    const std::string byWidth = "Using new Tablet detection for Android.";
    const std::string byDiagonal = "Using legacy Diagonal comparison.";
    const std::vector<TabletCase> cases{
        // Android: the smallest width either side of the limit, whatever the diagonal.
        {"sw 599 on a big screen",
         true,
         599,
         320,
         "",
         F::None,
         {2000, 3000, 160.0f},
         false,
         true,
         {byWidth},
         0},
        {"sw 600 on a small screen",
         true,
         600,
         320,
         "",
         F::None,
         {576, 768, 160.0f},
         true,
         false,
         {byWidth},
         0},
        {"sw 600, 1456 px at density 2",
         true,
         600,
         320,
         "",
         F::None,
         {1456, 2048, 320.0f},
         true,
         true,
         {byWidth},
         0},
        {"sw 600, 1455 px at density 2",
         true,
         600,
         320,
         "",
         F::None,
         {1455, 2048, 320.0f},
         true,
         false,
         {byWidth},
         0},
        // A failing smallest-width query: logged, then the diagonal rule.
        {"sw query throws",
         true,
         600,
         320,
         "smallestScreenWidthDp",
         F::Throw,
         {576, 768, 160.0f},
         false,
         true,
         {byDiagonal},
         1},
        {"no activity",
         true,
         600,
         320,
         "currentActivity",
         F::Null,
         {577, 768, 160.0f},
         true,
         false,
         {byDiagonal},
         3},
        {"configuration throws",
         true,
         600,
         320,
         "getConfiguration",
         F::Throw,
         {577, 768, 160.0f},
         true,
         false,
         {byDiagonal},
         1},
        // A failing density query: logged (once per canvas width), then 160/dpi.
        {"density throws",
         true,
         600,
         320,
         "densityDpi",
         F::Throw,
         {1456, 2048, 320.0f},
         true,
         true,
         {byWidth},
         2},
        {"density 0", true, 600, 0, "", F::None, {1456, 2048, 320.0f}, true, true, {byWidth}, 2},
        {"no display metrics",
         true,
         600,
         320,
         "getDisplayMetrics",
         F::Null,
         {1455, 2048, 320.0f},
         true,
         false,
         {byWidth},
         2},
        // The desktop: no Android query, the diagonal rule, 160/dpi; the limit is strict.
        {"diagonal 6.0", false, 0, 0, "", F::None, {576, 768, 160.0f}, false, true, {byDiagonal}, 0},
        {"diagonal above 6.0", false, 0, 0, "", F::None, {577, 768, 160.0f}, true, false, {byDiagonal}, 0},
        {"desktop 728 dp", false, 0, 0, "", F::None, {1456, 2048, 320.0f}, true, true, {byDiagonal}, 0},
        // A dpi of 0 or less counts as 160.
        {"dpi 0, diagonal 6.0", false, 0, 0, "", F::None, {576, 768, 0.0f}, false, true, {byDiagonal}, 0},
        {"dpi 0, diagonal above", false, 0, 0, "", F::None, {577, 768, 0.0f}, true, false, {byDiagonal}, 0},
        {"dpi -3", false, 0, 0, "", F::None, {577, 768, -3.0f}, true, false, {byDiagonal}, 0},
    };
    for (const TabletCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        Screen(c.screen.Width, c.screen.Height, c.screen.Dpi);
        auto bridge = std::make_shared<FakeJavaBridge>();
        bridge->smallestScreenWidthDp = c.smallestWidthDp;
        bridge->densityDpi = c.densityDpi;
        bridge->failingStep = c.failingStep;
        bridge->failure = c.failure;
        // The bridge must be in place before the store is built, because the tablet question is
        // settled in the constructor.
        if (c.android) {
            Ads::AdsPlatform::JavaBridge(bridge);
        }

        AdUnitIDStore store(GameTable(), false);

        EXPECT_EQ(store.IsTablet(), c.tablet);
        EXPECT_EQ(store.Backend().ScreenHasEnoughSpaceToShowBanner(), c.bannerFits);
        // The back end starts from "the banner fits" and logs only a change, so the extra line is
        // expected just for the rows where it does not fit.
        std::vector<std::string> backendLines = c.debugRule;
        if (!c.bannerFits) {
            backendLines.push_back("Screen Has Enough Space To Show Banner Value Has Changed: False");
        }
        EXPECT_EQ(Texts(LogLevel::Debug, "AdUnitIDStoreBackendAndroid"), backendLines);
        EXPECT_EQ(Texts(LogLevel::Error).size(), c.errors);
        EXPECT_TRUE(Has(LogLevel::Debug, c.tablet ? "We are tablet!" : "We are not a tablet!"));
        // Holds for the failing rows too: a query that breaks off halfway must not leave anything
        // held on the bridge or release it wrongly.
        EXPECT_EQ(bridge->Held(), 0u);
        EXPECT_TRUE(bridge->badReleases.empty());
        if (!c.android) {
            EXPECT_TRUE(bridge->fieldReads.empty());
        }
    }
}

TEST_F(AdUnitIDStoreTest, FailedQueriesAreLoggedWithTheirException) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    // Both the density and the smallest width are reached through this step, so one failure breaks
    // both kinds of query.
    bridge->failingStep = "getResources";
    bridge->failure = FakeJavaBridge::Failure::Throw;
    Ads::AdsPlatform::JavaBridge(bridge);
    // A diagonal of about 6.004 inches, so the diagonal rule still finds a tablet once the
    // smallest width can't be read.
    Screen(577, 768, 160.0f);

    AdUnitIDStore store(GameTable(), false);

    std::vector<Line> errors;
    for (const Line& line : Lines()) {
        if (line.level == LogLevel::Error) {
            errors.push_back(line);
        }
    }
    // The density for the canvas width's Debug line, the smallest width, the density for the banner.
    ASSERT_EQ(errors.size(), 3u);
    EXPECT_NE(errors[0].text.find("display density"), std::string::npos);
    EXPECT_NE(errors[1].text.find("smallestScreenWidthDp"), std::string::npos);
    EXPECT_NE(errors[2].text.find("display density"), std::string::npos);
    for (const Line& error : errors) {
        EXPECT_NE(error.exception.find("java.lang.RuntimeException in getResources"), std::string::npos);
    }
    EXPECT_TRUE(store.IsTablet());
    EXPECT_FALSE(store.Backend().ScreenHasEnoughSpaceToShowBanner());  // 577 dp at 160 dpi
}

// Asks the back end directly with diagonals chosen to contradict the smallest width, so each
// answer shows which of the two rules gave it.
TEST_F(AdUnitIDStoreTest, SmallestWidthIsKeptOnceReadAndAskedAgainAfterAFailure) {
    auto bridge = std::make_shared<FakeJavaBridge>();
    Ads::AdsPlatform::JavaBridge(bridge);
    Ads::AdUnitIDStoreBackendAndroid backend(false);
    // One inch is no tablet by the diagonal, so a true answer must come from the bridge's smallest
    // width.
    EXPECT_TRUE(backend.IsTablet(1.0f));
    // A width of 300 dp would mean a phone. The answer stays true and the read count stays 1, so
    // the first value was kept.
    bridge->smallestScreenWidthDp = 300;
    EXPECT_TRUE(backend.IsTablet(1.0f));
    EXPECT_EQ(bridge->fieldReads["smallestScreenWidthDp"], 1);

    auto failing = std::make_shared<FakeJavaBridge>();
    failing->failingStep = "smallestScreenWidthDp";
    failing->failure = FakeJavaBridge::Failure::Throw;
    Ads::AdsPlatform::JavaBridge(failing);
    Ads::AdUnitIDStoreBackendAndroid retrying(false);
    // With the query failing, the diagonal decides each time: 6.0 is not above the limit, 6.5 is.
    EXPECT_FALSE(retrying.IsTablet(6.0f));
    EXPECT_TRUE(retrying.IsTablet(6.5f));
    failing->failure = FakeJavaBridge::Failure::None;
    failing->smallestScreenWidthDp = 599;
    // The query works again and is asked again: 599 dp means a phone even at 20 inches, so the
    // width overrules the diagonal as soon as it can be read.
    EXPECT_FALSE(retrying.IsTablet(20.0f));
    // Two failed attempts and one that worked; the failed ones count as reads but are not kept.
    EXPECT_EQ(failing->fieldReads["smallestScreenWidthDp"], 3);
    EXPECT_EQ(Texts(LogLevel::Error).size(), 2u);
}

TEST_F(AdUnitIDStoreTest, DisplayLinesAtDebug) {
    // A dpi of 0 is treated as 160, so the width in dp equals the pixels and the diagonal is
    // exactly 6 inches.
    Screen(576, 768, 0.0f);
    AdUnitIDStore store(GameTable(), false);
    EXPECT_EQ(
        Texts(LogLevel::Debug, ".AdUnitIDStore"),
        (std::vector<std::string>{"Screen DPI: 160, WxH: 576x768", "Screen DP: Width: 576",
                                  "Device diagonal inches: 6", "Canvas Width: 576", "We are not a tablet!"}));
}

// One lookup: the device, test mode, the placement, and the answer.
struct LookupCase {
    std::string name;
    // Sets the screen; called for each row before its store is built.
    void (*screen)();
    bool testMode;
    std::string infoId;
    std::string expected;  // the ad unit id, "<none>" for none
    // Whether the placement has a configured unit. It is separate from getting a unit back:
    // TEST_BANNER in test mode gives a test unit but no match.
    bool foundMatch;
};

// The letter of an id tells where the unit comes from: a phone, b tablet, c phone test unit, d
// tablet test unit. The digit is the format: 1 banner, 2 interstitial, 3 rewarded. On the cramped
// tablet the fallback comes before the test unit: BANNER goes from b1 to a1, and in test mode from
// a1 to c1, not to the tablet's d1.
TEST_F(AdUnitIDStoreTest, PlacementLookups) {
    const std::string a1 = "a0000000000000000000000000000001", a2 = "a0000000000000000000000000000002",
                      a3 = "a0000000000000000000000000000003", b1 = "b0000000000000000000000000000001",
                      b2 = "b0000000000000000000000000000002", b3 = "b0000000000000000000000000000003",
                      c1 = "c0000000000000000000000000000001", c2 = "c0000000000000000000000000000002",
                      d1 = "d0000000000000000000000000000001", d3 = "d0000000000000000000000000000003";
    const std::vector<LookupCase> cases{
        {"phone banner", PhoneScreen, false, "BANNER", a1, true},
        {"phone rewarded", PhoneScreen, false, "REWARDED_VID", a3, true},
        {"phone empty id", PhoneScreen, false, "", "<none>", false},
        {"phone unknown", PhoneScreen, false, "NATIVE", "<none>", false},
        {"phone test unit not in test mode", PhoneScreen, false, "TEST_BANNER", "<none>", false},
        {"roomy tablet banner", RoomyTabletScreen, false, "BANNER", b1, true},
        {"cramped tablet banner falls back", CrampedTabletScreen, false, "BANNER", a1, true},
        {"cramped tablet interstitial", CrampedTabletScreen, false, "INTERSTITIAL", b2, true},
        {"cramped tablet rewarded", CrampedTabletScreen, false, "REWARDED_VID", b3, true},
        {"test mode phone interstitial", PhoneScreen, true, "INTERSTITIAL", c2, true},
        {"test mode unconfigured test unit", PhoneScreen, true, "TEST_BANNER", c1, false},
        {"test mode unknown", PhoneScreen, true, "NATIVE", "<none>", false},
        {"test mode roomy tablet banner", RoomyTabletScreen, true, "BANNER", d1, true},
        {"test mode tablet rewarded", CrampedTabletScreen, true, "REWARDED_VID", d3, true},
        {"test mode cramped banner: phone test unit", CrampedTabletScreen, true, "BANNER", c1, true},
    };
    for (const LookupCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        // Must come before the store, which loads the test units in its constructor when test mode
        // is on.
        SetTestUnitIds();
        c.screen();
        AdUnitIDStore store(GameTable(), c.testMode);
        // Starts as the opposite of the expected value, so a lookup that leaves the argument unset
        // fails the row.
        bool foundMatch = !c.foundMatch;
        EXPECT_EQ(IdOf(store.GetAdUnitInfo(c.infoId, foundMatch)), c.expected);
        EXPECT_EQ(foundMatch, c.foundMatch);
        // The overload without the flag and the id-only lookup must agree with the first one; for
        // no unit the latter gives an empty optional.
        EXPECT_EQ(IdOf(store.GetAdUnitInfo(c.infoId)), c.expected);
        EXPECT_EQ(store.GetAdUnitId(c.infoId).value_or("<none>"), c.expected);
    }
}

TEST_F(AdUnitIDStoreTest, UnitsWithoutIdsAndMissingTwins) {
    SetTestUnitIds();
    // Each row leaves something out: an id, a phone twin or a known format. The cramped screen
    // below makes the tablet banners look for their phone twins.
    const std::vector<AdUnitInfo> table{
        {AdDeviceType::Mobile, "BANNER", "", AdType::Banner},
        {AdDeviceType::Tablet, "BANNER", "t-banner", AdType::Banner},
        {AdDeviceType::Tablet, "TOP", "t-top", AdType::Banner},  // no phone twin
        {AdDeviceType::Tablet, "EMPTY", "", AdType::Interstitial},
        {AdDeviceType::Tablet, "ODD", "t-odd", AdType::Unkown},
    };
    for (bool testMode : {false, true}) {
        SCOPED_TRACE(testMode ? "test mode" : "configured units");
        CrampedTabletScreen();
        AdUnitIDStore store(table, testMode);
        bool found = false;
        // A configured unit without an id is none, but found; so is a phone twin without one.
        EXPECT_EQ(store.GetAdUnitInfo("EMPTY", found), nullptr);
        EXPECT_TRUE(found);
        // The phone twin exists but has no id. The answer is then none, in test mode as well, and
        // does not go back to "t-banner".
        EXPECT_EQ(store.GetAdUnitInfo("BANNER", found), nullptr);
        EXPECT_TRUE(found);
        // A tablet banner without a phone twin keeps its own unit (in test mode: the tablet's
        // test banner).
        EXPECT_EQ(IdOf(store.GetAdUnitInfo("TOP", found)),
                  testMode ? "d0000000000000000000000000000001" : "t-top");
        EXPECT_TRUE(found);
        // A unit of no known format has no test unit.
        EXPECT_EQ(IdOf(store.GetAdUnitInfo("ODD")), testMode ? "<none>" : "t-odd");
    }
}

// Uses the cramped tablet so that BANNER meets both messages: the fallback to the phone's unit and
// the replacement by a test unit.
TEST_F(AdUnitIDStoreTest, FallbackAndReplacementAreLoggedOncePerUnit) {
    SetTestUnitIds();
    CrampedTabletScreen();
    AdUnitIDStore store(GameTable(), false);
    // Repeats the lookups, as one round could not tell a message logged once from one logged every
    // time.
    for (int i = 0; i < 3; ++i) {
        (void)store.GetAdUnitInfo("BANNER");
        (void)store.GetAdUnitInfo("INTERSTITIAL");
    }
    const std::string fallback =
        "[Fallback] Replacing Tablet Unit ID with Mobile Unit ID, because we don't have enough space to show "
        "banner. "
        "Replaced AdUnitID: a0000000000000000000000000000001";
    EXPECT_EQ(Count(LogLevel::Debug, fallback), 1u);

    store.SetTestMode(true);
    for (int i = 0; i < 3; ++i) {
        (void)store.GetAdUnitInfo("INTERSTITIAL");
        (void)store.GetAdUnitInfo("BANNER");
    }
    // The interstitial needs no fallback, so the tablet's unit is replaced by the tablet's test
    // unit.
    EXPECT_EQ(Count(LogLevel::Debug,
                    "[TestMode] We are replacing current ad unit INTERSTITIAL "
                    "(b0000000000000000000000000000002) with TEST_INTERSTITIAL "
                    "(d0000000000000000000000000000002)"),
              1u);
    // The replaced unit is the phone's banner, as the fallback has already happened, and so the
    // phone's test unit takes its place.
    EXPECT_EQ(Count(LogLevel::Debug,
                    "[TestMode] We are replacing current ad unit BANNER "
                    "(a0000000000000000000000000000001) with TEST_BANNER "
                    "(c0000000000000000000000000000001)"),
              1u);
    // The count is still 1: switching test mode on does not make the store report the fallback
    // again.
    EXPECT_EQ(Count(LogLevel::Debug, fallback), 1u);

    // A test set without the matching test unit: none, logged with an empty id.
    store.SetCustomTestModeIdList({{AdDeviceType::Tablet, "TEST_BANNER", "custom", AdType::Banner}});
    // The custom list replaces the whole test set, so rewarded video has no test unit left. The
    // configured unit is not used in its place.
    EXPECT_EQ(store.GetAdUnitInfo("REWARDED_VID"), nullptr);
    EXPECT_EQ(Count(LogLevel::Debug,
                    "[TestMode] We are replacing current ad unit REWARDED_VID "
                    "(b0000000000000000000000000000003) with TEST_REWARDED_VID ()"),
              1u);
}

// Follows one store through a chain of switches. Each step builds on the state left by the one
// before, and the log checked at the end covers them all, so an added or moved lookup can change
// that list.
TEST_F(AdUnitIDStoreTest, TestModeSwitching) {
    SetTestUnitIds();
    PhoneScreen();
    AdUnitIDStore store(GameTable(), false);
    EXPECT_FALSE(store.GetTestMode());
    EXPECT_EQ(store.Backend().TestAdUnitIdStack(), nullptr);

    // A custom list switches test mode on first.
    store.SetCustomTestModeIdList(
        {{AdDeviceType::Mobile, "TEST_INTERSTITIAL", "custom-i", AdType::Interstitial}});
    EXPECT_TRUE(store.GetTestMode());
    EXPECT_EQ(IdOf(store.GetAdUnitInfo("INTERSTITIAL")), "custom-i");
    // The custom list has no TEST_BANNER, and in test mode the configured banner does not stand in
    // for it.
    EXPECT_EQ(store.GetAdUnitInfo("BANNER"), nullptr);
    EXPECT_EQ(IdOf(store.GetAdUnitInfoByAdUnitId("custom-i")), "custom-i");

    // On again: nothing reloads.
    store.SetTestMode(true);
    EXPECT_EQ(IdOf(store.GetAdUnitInfo("INTERSTITIAL")), "custom-i");

    // Restoring brings the standard test units back.
    store.RestoreTestModeIdList();
    EXPECT_EQ(IdOf(store.GetAdUnitInfo("INTERSTITIAL")), "c0000000000000000000000000000002");
    EXPECT_EQ(store.GetAdUnitInfoByAdUnitId("custom-i"), nullptr);

    // Off and on again loses a custom list.
    store.SetCustomTestModeIdList(
        {{AdDeviceType::Mobile, "TEST_INTERSTITIAL", "custom-2", AdType::Interstitial}});
    store.SetTestMode(false);
    // Switching off drops the test units altogether, so their ids can't be found any more and
    // lookups give the configured units again.
    EXPECT_EQ(store.Backend().TestAdUnitIdStack(), nullptr);
    EXPECT_EQ(store.GetAdUnitInfoByAdUnitId("c0000000000000000000000000000002"), nullptr);
    EXPECT_EQ(IdOf(store.GetAdUnitInfo("INTERSTITIAL")), "a0000000000000000000000000000002");
    store.SetTestMode(true);
    EXPECT_EQ(IdOf(store.GetAdUnitInfo("INTERSTITIAL")), "c0000000000000000000000000000002");
    EXPECT_EQ(IdOf(store.GetAdUnitInfoByAdUnitId("c0000000000000000000000000000002")),
              "c0000000000000000000000000000002");

    // Restoring while off only switches test mode on.
    store.SetTestMode(false);
    // Test mode was off, so this loads the standard units by switching it on. The log below
    // accordingly has only one "Restoring" line for the two calls.
    store.RestoreTestModeIdList();
    EXPECT_TRUE(store.GetTestMode());

    // The replacement of the interstitial appears once, with the first custom unit. Later lookups
    // gave other test units for it but log nothing new, as the message is remembered by the unit
    // that is replaced.
    EXPECT_EQ(Texts(LogLevel::Debug, "AdUnitIDStoreBackendAndroid"),
              (std::vector<std::string>{
                  "Using legacy Diagonal comparison.", "Test Mode Value Has Changed: True",
                  "Setting custom test mode id list.",
                  "[TestMode] We are replacing current ad unit INTERSTITIAL "
                  "(a0000000000000000000000000000002) with TEST_INTERSTITIAL (custom-i)",
                  "[TestMode] We are replacing current ad unit BANNER "
                  "(a0000000000000000000000000000001) with TEST_BANNER ()",
                  "Restoring actual test mode id list.", "Setting custom test mode id list.",
                  "Test Mode Value Has Changed: False", "Test Mode Value Has Changed: True",
                  "Test Mode Value Has Changed: False", "Test Mode Value Has Changed: True"}));
}

TEST_F(AdUnitIDStoreTest, BuiltInTestModeLoadsTheStandardTestUnits) {
    SetTestUnitIds();
    PhoneScreen();
    AdUnitIDStore store(GameTable(), true);
    // Ends the test if there is no test stack, since the loop below dereferences it.
    ASSERT_NE(store.Backend().TestAdUnitIdStack(), nullptr);
    std::vector<AdUnitInfo> units;
    for (const AdUnitInfoPtr& info : store.Backend().TestAdUnitIdStack()->GetAllAdUnitInfo()) {
        // Copies the units out of their pointers so that the comparison below is by value, order
        // included.
        units.push_back(*info);
    }
    EXPECT_EQ(units, Ads::TestAdConfig::IDs());
    // Being first, this line shows that test mode comes on before the tablet rule is asked.
    EXPECT_EQ(Texts(LogLevel::Debug, "AdUnitIDStoreBackendAndroid").front(),
              "Test Mode Value Has Changed: True");
}

TEST_F(AdUnitIDStoreTest, TestUnitsComeFromTheSettings) {
    // Before any ids are set, all six units are already there with empty ids, the phone's three
    // first and then the tablet's.
    EXPECT_EQ(
        Ads::TestAdConfig::IDs(),
        (std::vector<AdUnitInfo>{{AdDeviceType::Mobile, "TEST_BANNER", "", AdType::Banner},
                                 {AdDeviceType::Mobile, "TEST_INTERSTITIAL", "", AdType::Interstitial},
                                 {AdDeviceType::Mobile, "TEST_REWARDED_VID", "", AdType::RewardedVideo},
                                 {AdDeviceType::Tablet, "TEST_BANNER", "", AdType::Banner},
                                 {AdDeviceType::Tablet, "TEST_INTERSTITIAL", "", AdType::Interstitial},
                                 {AdDeviceType::Tablet, "TEST_REWARDED_VID", "", AdType::RewardedVideo}}));
    SetTestUnitIds();
    // Index 4 is the tablet interstitial. The list is made from the current settings on each call,
    // so the ids set just above show up.
    EXPECT_EQ(Ads::TestAdConfig::IDs()[4].AdUnitId(), "d0000000000000000000000000000002");
}

// One listing: the device, test mode, what is asked and the ids it gives.
struct ListingCase {
    std::string name;
    void (*screen)();
    bool testMode;
    std::optional<AdDeviceType> infoOf;  // GetAllAdInfo of a device type; else GetAllAdUnitIds
    // Used only when infoOf is empty. AdType::Unkown then means every format; in the other rows it
    // is just a filler.
    AdType filter;
    std::vector<std::string> expected;
};

// On the cramped tablet the listing drops the tablet banner b1 and puts the phone banner a1 at the
// end, giving b2, b3, a1. In test mode the same rule gives d2, d3, c1. Asking for the phone's
// units there is not affected: a1, a2, a3.
TEST_F(AdUnitIDStoreTest, Listings) {
    const std::string a1 = "a0000000000000000000000000000001", a2 = "a0000000000000000000000000000002",
                      a3 = "a0000000000000000000000000000003", b1 = "b0000000000000000000000000000001",
                      b2 = "b0000000000000000000000000000002", b3 = "b0000000000000000000000000000003",
                      c1 = "c0000000000000000000000000000001", d2 = "d0000000000000000000000000000002",
                      d3 = "d0000000000000000000000000000003";
    const std::vector<ListingCase> cases{
        {"phone banners", PhoneScreen, false, std::nullopt, AdType::Banner, {a1}},
        {"phone every format", PhoneScreen, false, std::nullopt, AdType::Unkown, {a1, a2, a3}},
        {"roomy tablet banners", RoomyTabletScreen, false, std::nullopt, AdType::Banner, {b1}},
        {"cramped tablet banners", CrampedTabletScreen, false, std::nullopt, AdType::Banner, {a1}},
        {"cramped tablet rewarded", CrampedTabletScreen, false, std::nullopt, AdType::RewardedVideo, {b3}},
        {"cramped tablet units",
         CrampedTabletScreen,
         false,
         AdDeviceType::Tablet,
         AdType::Unkown,
         {b2, b3, a1}},
        {"cramped tablet, phone units",
         CrampedTabletScreen,
         false,
         AdDeviceType::Mobile,
         AdType::Unkown,
         {a1, a2, a3}},
        {"roomy tablet, tablet units",
         RoomyTabletScreen,
         false,
         AdDeviceType::Tablet,
         AdType::Unkown,
         {b1, b2, b3}},
        {"test mode cramped tablet",
         CrampedTabletScreen,
         true,
         AdDeviceType::Tablet,
         AdType::Unkown,
         {d2, d3, c1}},
        {"test mode cramped tablet banners", CrampedTabletScreen, true, std::nullopt, AdType::Banner, {c1}},
    };
    for (const ListingCase& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        SetTestUnitIds();
        c.screen();
        AdUnitIDStore store(GameTable(), c.testMode);
        if (c.infoOf) {
            EXPECT_EQ(IdsOf(store.GetAllAdInfo(*c.infoOf)), c.expected);
        } else {
            EXPECT_EQ(store.GetAllAdUnitIds(c.filter), c.expected);
        }
    }
}

TEST_F(AdUnitIDStoreTest, ListingsLeaveOutUnitsWithoutIdsAndShowTestInfoIds) {
    SetTestUnitIds();
    CrampedTabletScreen();
    std::vector<AdUnitInfo> table = GameTable();
    // The table has the phone's three units first, then the tablet's. Emptying entries 0 and 4
    // takes the ids from the phone banner, which the cramped tablet falls back to, and from the
    // tablet interstitial, so only the rewarded unit is left to list.
    table[0] = AdUnitInfo(AdDeviceType::Mobile, "BANNER", "", AdType::Banner);
    table[4] = AdUnitInfo(AdDeviceType::Tablet, "INTERSTITIAL", "", AdType::Interstitial);
    AdUnitIDStore store(table, false);
    EXPECT_EQ(IdsOf(store.GetAllAdInfo(AdDeviceType::Tablet)),
              (std::vector<std::string>{"b0000000000000000000000000000003"}));
    EXPECT_TRUE(store.GetAllAdUnitIds(AdType::Banner).empty());

    // The listing now takes its ids from the test units, so the two placements without a
    // configured id are back. The banner comes last, as it is the fallback.
    store.SetTestMode(true);
    std::vector<std::string> infoIds;
    for (const AdUnitInfoPtr& info : store.GetAllAdInfo(AdDeviceType::Tablet)) {
        infoIds.push_back(info->InfoId());
    }
    EXPECT_EQ(infoIds, (std::vector<std::string>{"TEST_INTERSTITIAL", "TEST_REWARDED_VID", "TEST_BANNER"}));
}

TEST_F(AdUnitIDStoreTest, TypeNameOfAUnit) {
    PhoneScreen();
    std::vector<AdUnitInfo> table = GameTable();
    table.emplace_back(AdDeviceType::Mobile, "ODD", "odd-id", AdType::Unkown);
    AdUnitIDStore store(table, false);
    // The device is a phone and this is a tablet's unit: the search by ad unit id is not limited
    // to the current device type.
    EXPECT_EQ(store.GetStringTypeOfAdUnit("b0000000000000000000000000000003"),
              std::optional<std::string>("RewardedVideo"));
    EXPECT_EQ(store.GetStringTypeOfAdUnit("a0000000000000000000000000000001"),
              std::optional<std::string>("Banner"));
    EXPECT_EQ(store.GetStringTypeOfAdUnit("odd-id"), std::optional<std::string>("Unkown"));
    // An unknown id gives an empty optional and a Debug line, unlike a known unit of no known
    // format, which gives "Unkown".
    EXPECT_EQ(store.GetStringTypeOfAdUnit("missing"), std::nullopt);
    EXPECT_TRUE(Has(LogLevel::Debug, "Cannot found AdUnitInfo of ad unit id: missing"));
}

TEST_F(AdUnitIDStoreTest, EmptyBackEndNeverSeesATablet) {
    Ads::AdUnitIDStoreBackendEmpty backend;
    // Far above the limit of 6.0 inches, so the diagonal plays no part in this back end.
    EXPECT_FALSE(backend.IsTablet(50.0f));
    EXPECT_FALSE(backend.GetTestMode());
    // The back end made here is a temporary, so the pointer is only tested against null within
    // this statement and not kept.
    EXPECT_NE(dynamic_cast<Ads::AdUnitIDStoreBackendAndroid*>(
                  Ads::AdUnitIDStoreBackendFactory::Create(false).get()),
              nullptr);
    EXPECT_TRUE(Ads::AdUnitIDStoreBackendFactory::Create(true)->GetTestMode());
}

}  // namespace
}  // namespace AdsTest
