/*
 * These tests check the game's table of ad units and the default ad provider slot built on it. The
 * first reads the table from the settings and compares it row by row with the expected devices,
 * names and formats. The second boots a game whose other slots are fakes, then steps frames to
 * drive the simulated SDK through initialisation, preload, show and reload. Its checks of the
 * SDK's configuration depend on the table's order, phone units before tablet units.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>
#include <string>

#include "engine/Resources.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/mediation/MediationAdService.h"
#include "framework/mediation/Sdk/MediationSdkPlatform.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/app/Services/MediationAdConfig.h"
#include "game/app/Settings/ServiceSettings.h"
#include "game/data/GameData.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/support/GameFakes.h"
#include "tests/game/support/GameHarness.h"
#include "tests/support/TestSupport.h"

namespace {

using namespace GameTestSupport;
namespace Ads = Corvane::Framework::Services::Advertising;
namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;

// Upper-case digits fail, as does any length other than 32.
bool Hex32(const std::string& text) {
    return text.size() == 32 && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// The game's own settings file, read afresh.
class MediationAdConfigTest : public TestSupport::SingletonTest {
protected:
    // The base set-up runs first. The empty deployment path then leaves the game's own resource
    // folder as the source of the ids.
    void SetUp() override {
        SingletonTest::SetUp();
        Engine::Resources::SetFolder(GameData::ResourceFolder());
        ServiceSettings::UseDeployment({std::filesystem::path(), false});
    }
};

TEST_F(MediationAdConfigTest, EveryReadGivesANewListOfTheSixUnitsWithTheirIdsFromTheSettings) {
    std::vector<Ads::AdUnitInfo> first = MediationAdConfig::IDs();
    const std::vector<Ads::AdUnitInfo> second = MediationAdConfig::IDs();
    ASSERT_EQ(first, second);
    // Shortening one list to five must not affect the next read, which shows that callers get
    // their own copy.
    first.pop_back();
    EXPECT_EQ(MediationAdConfig::IDs().size(), 6u);

    struct Row {
        Ads::AdDeviceType device;
        const char* infoId;
        Ads::AdType type;
    };
    // The order matters: units are compared with these rows by index.
    const Row rows[] = {
        {Ads::AdDeviceType::Mobile, "BANNER", Ads::AdType::Banner},
        {Ads::AdDeviceType::Mobile, "INTERSTITIAL", Ads::AdType::Interstitial},
        {Ads::AdDeviceType::Mobile, "REWARDED_VID", Ads::AdType::RewardedVideo},
        {Ads::AdDeviceType::Tablet, "BANNER", Ads::AdType::Banner},
        {Ads::AdDeviceType::Tablet, "INTERSTITIAL", Ads::AdType::Interstitial},
        {Ads::AdDeviceType::Tablet, "REWARDED_VID", Ads::AdType::RewardedVideo},
    };
    std::set<std::string> ids;
    // Both pairs must have the same type for the braced list to compile, hence the explicit
    // std::string. The test ids follow the same rows with TEST_ before each name.
    for (const auto& [units, prefix] :
         {std::pair{MediationAdConfig::IDs(), std::string()},
          std::pair{MediationAdConfig::FacebookTestIDs(), std::string("TEST_")}}) {
        // Stops before the loop below could index past a shorter list.
        ASSERT_EQ(units.size(), 6u);
        for (std::size_t i = 0; i < 6; ++i) {
            SCOPED_TRACE(prefix + rows[i].infoId);
            EXPECT_EQ(units[i].DeviceType(), rows[i].device);
            EXPECT_EQ(units[i].InfoId(), prefix + rows[i].infoId);
            EXPECT_EQ(units[i].AdType(), rows[i].type);
            EXPECT_TRUE(Hex32(units[i].AdUnitId())) << units[i].AdUnitId();
            ids.insert(units[i].AdUnitId());
        }
    }
    // Six regular and six test ids make twelve only if no id occurs twice, within a list or across
    // the two.
    EXPECT_EQ(ids.size(), 12u);
    EXPECT_FALSE(MediationAdConfig::TestMode);
}

using AdProviderSlotTest = GameTest;

// This build's ad provider slot registers the mediation ad service over the platform's simulated
// SDK, which the game's frames tick: it initialises and preloads the interstitial by itself.
TEST_F(AdProviderSlotTest, TheDefaultSlotRegistersTheMediationServiceWhichStartsTheSdkAndPreloads) {
    GameFakes fakes;
    fakes.FillAllSlots(game.slots());
    // Has to follow FillAllSlots, which would otherwise put its fake back over the real provider.
    game.slots().AdProvider = GameServiceSlots::Default().AdProvider;
    ASSERT_TRUE(game.BootAndStart(10));

    const auto service = std::dynamic_pointer_cast<Ads::MediationAdService>(GameServices::Advertising());
    ASSERT_NE(service, nullptr);
    EXPECT_EQ(service->ActiveBannerType(), "BANNER");
    EXPECT_FALSE(service->HideBannerWhenInterstitialShown());
    EXPECT_FALSE(service->TestMode());
    // Sixty frames are one second of game time, enough for the SDK to initialise and the
    // interstitial to load.
    game.Step(60);
    EXPECT_TRUE(service->SdkReady());
    EXPECT_TRUE(service->RewardedVideosInitialized());
    EXPECT_TRUE(service->CanShowInterstitial("INTERSTITIAL"));
    // Rewarded videos are initialised but, unlike the interstitial, not loaded ahead.
    EXPECT_FALSE(service->IsRewardedVideoLoaded("REWARDED_VID"));

    // This is the same SDK instance that the service uses, so its recorded calls are the service's
    // own.
    const auto sdk = Mediation::MediationSdkPlatform::Simulated();
    ASSERT_TRUE(sdk->Configuration());
    // The first banner of this device class: the phone's or the tablet's.
    const auto units = MediationAdConfig::IDs();
    // Index 0 is the phone's banner and index 3 the tablet's; which one applies depends on the
    // machine running the test.
    EXPECT_THAT(sdk->Configuration()->adUnitId, ::testing::AnyOf(units[0].AdUnitId(), units[3].AdUnitId()));
    EXPECT_EQ(sdk->CountCalls("RequestInterstitialAd"), 1u);

    // The desktop's default scripts fill, and a shown interstitial ends by itself.
    service->ShowInterstitial("INTERSTITIAL", true);
    game.Step(2);
    EXPECT_TRUE(sdk->Showing().has_value());
    // Six seconds of frames let the show run out without anyone closing it.
    game.Step(60 * 6);
    EXPECT_FALSE(sdk->Showing().has_value());
    // One request came from the preload at start and the second follows the show, so that another
    // interstitial is fetched without being asked for.
    EXPECT_EQ(sdk->CountCalls("RequestInterstitialAd"), 2u);
}

}  // namespace
