/*
 * Tests the simulated mediation SDK by itself: how it answers loads and shows, expires ads, and
 * logs the calls made to it. Requests and shows queue their answers, and a later Tick or Deliver
 * hands them to the listeners. The fixture writes each notification into one list of texts, Run
 * moves time forward in small ticks, and Take empties the list, so each check sees what came since
 * the last one. The last two tests build their own SDK, one in manual mode and one driven by the
 * frames of a player.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/Reset.h"
#include "engine/Player.h"
#include "framework/mediation/Sdk/MediationSdkPlatform.h"
#include "framework/mediation/Sdk/SimulatedMediationSdk.h"
#include "tests/support/TestSupport.h"

namespace SimulatedSdkTest {

namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;
using Mediation::AdUnitScript;
using Mediation::SimulatedMediationSdk;
using State = SimulatedMediationSdk::UnitState;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

const std::string kUnit = "u1";

// An automatic SDK, initialised, whose notifications are written down as "<name> <unit> [text]".
class SimulatedSdkTest : public TestSupport::SingletonTest {
protected:
    void SetUp() override {
        SingletonTest::SetUp();
        SimulatedMediationSdk::Options options;
        options.initializationLatency = 0.2f;
        sdk.emplace(options);
        auto& n = sdk->Notifications();
        // Makes a listener that writes a fixed name and the unit id. The inner lambda copies the
        // name pointer, because it outlives the call that made it; the pointer stays valid as the
        // names are string literals.
        auto unit = [this](const char* name) {
            return [this, name](const std::string& id) { seen.push_back(std::string(name) + " " + id); };
        };
        auto text = [this](const char* name) {
            return [this, name](const std::string& id, const std::string& t) {
                seen.push_back(std::string(name) + " " + id + " " + t);
            };
        };
        n.SdkInitialized.Add(unit("initialized"));
        n.BannerLoaded.Add([this](const std::string& id, float h) {
            // The cast to int keeps the text short: a height of 90 is written as "90", not
            // "90.000000".
            seen.push_back("banner loaded " + id + " " + std::to_string(static_cast<int>(h)));
        });
        n.BannerFailed.Add(text("banner failed"));
        n.InterstitialLoaded.Add(unit("interstitial loaded"));
        n.InterstitialFailed.Add(text("interstitial failed"));
        n.InterstitialShown.Add(unit("interstitial shown"));
        n.InterstitialDismissed.Add(unit("interstitial dismissed"));
        n.InterstitialExpired.Add(unit("interstitial expired"));
        n.RewardedVideoLoaded.Add(unit("rewarded loaded"));
        n.RewardedVideoFailed.Add(text("rewarded failed"));
        n.RewardedVideoFailedToPlay.Add(text("rewarded failed to play"));
        n.RewardedVideoShown.Add(unit("rewarded shown"));
        n.RewardedVideoClosed.Add(unit("rewarded closed"));
        n.RewardedVideoExpired.Add(unit("rewarded expired"));
        n.RewardedVideoReceivedReward.Add(
            [this](const std::string& id, const std::string& label, float amount) {
                seen.push_back("reward " + id + " " + label + " " + std::to_string(static_cast<int>(amount)));
            });
        Mediation::SdkConfiguration configuration;
        configuration.adUnitId = "first";
        sdk->InitializeSdk(configuration);
        // Six ticks of 0.05 s pass the 0.2 s latency. The check below also empties the list, so
        // each test starts with an initialised SDK and nothing seen.
        Run(0.3f);
        EXPECT_THAT(Take(), ElementsAre("initialized first"));
    }

    // Ticks in steps of 0.05 s.
    void Run(float seconds) {
        // The small tolerance absorbs rounding in the summed steps. Run(0.3f) should make six
        // ticks, but a sum landing just under 0.3 would otherwise add a seventh.
        for (float t = 0.0f; t < seconds - 1e-4f; t += 0.05f) {
            sdk->Tick(0.05f);
        }
    }
    std::vector<std::string> Take() { return std::exchange(seen, {}); }
    void RequestRewarded() {
        sdk->RequestRewardedVideo(kUnit, nullptr, "", "", 99999.0, 99999.0, std::nullopt);
    }

    std::optional<SimulatedMediationSdk> sdk;
    std::vector<std::string> seen;
};

TEST_F(SimulatedSdkTest, NothingIsAnsweredInsideTheCallThatCausedIt) {
    AdUnitScript script;
    // Even with no latency the answer waits for a tick, and a tick of zero length is enough to
    // deliver it.
    script.loadLatency = 0.0f;
    sdk->Script(kUnit, script);
    sdk->RequestInterstitialAd(kUnit, "", "");
    EXPECT_THAT(seen, IsEmpty());
    sdk->Tick(0.0f);
    EXPECT_THAT(Take(), ElementsAre("interstitial loaded u1"));
    sdk->ShowInterstitialAd(kUnit);
    EXPECT_THAT(seen, IsEmpty());
    // A listener's calls are answered at the next delivery, not inside the running one.
    sdk->Notifications().InterstitialShown.Add([this](const std::string&) { (void)sdk->CloseShow(kUnit); });
    sdk->Tick(0.0f);
    EXPECT_THAT(Take(), ElementsAre("interstitial shown u1"));
    sdk->Tick(0.0f);
    EXPECT_THAT(Take(), ElementsAre("interstitial dismissed u1"));
}

TEST_F(SimulatedSdkTest, AutomaticScriptsFillAfterTheirLatencyExpireAndShowForTheirDuration) {
    AdUnitScript script;
    script.loadLatency = 1.0f;
    script.expiresAfter = 2.0f;
    script.showDuration = 3.0f;
    script.rewardLabel = "gems";
    script.rewardAmount = 5.0f;
    sdk->Script(kUnit, script);
    RequestRewarded();
    // At 0.9 s of the 1.0 s latency the unit is still loading; the next 0.2 s brings it to 1.1 s
    // and the load is reported.
    Run(0.9f);
    EXPECT_EQ(sdk->StateOf(kUnit), State::Loading);
    Run(0.2f);
    EXPECT_THAT(Take(), ElementsAre("rewarded loaded u1"));
    EXPECT_TRUE(sdk->HasRewardedVideo(kUnit));
    // Loaded after about 1.0 s and valid for 2.0 s, the ad is gone by 3.1 s. After that it has to
    // be requested again.
    Run(2.0f);
    EXPECT_THAT(Take(), ElementsAre("rewarded expired u1"));
    EXPECT_FALSE(sdk->HasRewardedVideo(kUnit));

    RequestRewarded();
    Run(1.1f);
    sdk->ShowRewardedVideo(kUnit, std::nullopt);
    Run(0.1f);
    EXPECT_EQ(sdk->Showing(), kUnit);
    // The show has run for 0.1 s of its 3.0 s. The tolerance is a little over one tick of 0.05 s.
    EXPECT_NEAR(sdk->ShowRemaining(), 2.9, 0.06);
    // This brings the show to 2.9 s, just before its end, so no reward may have come yet. The next
    // 0.2 s passes the end, and the reward is reported before the close. The ad is by then older
    // than its 2.0 s expiry, but no expiry is reported for it.
    Run(2.8f);
    EXPECT_THAT(Take(), ElementsAre("rewarded loaded u1", "rewarded shown u1"));
    Run(0.2f);
    EXPECT_THAT(Take(), ElementsAre("reward u1 gems 5", "rewarded closed u1"));
    EXPECT_EQ(sdk->StateOf(kUnit), State::Idle);
}

TEST_F(SimulatedSdkTest, FailuresComeAsTheirNotificationsWithTheScriptsText) {
    AdUnitScript failing;
    failing.loadError = "no fill";
    failing.loadLatency = 0.1f;
    sdk->Script("b", failing);
    sdk->Script("i", failing);
    AdUnitScript unplayable;
    unplayable.loadLatency = 0.1f;
    // A play error leaves the load alone: the unit loads normally and fails when it is shown.
    unplayable.playError = "decoder";
    sdk->Script(kUnit, unplayable);
    sdk->RequestBanner("b", Mediation::SdkBannerPosition::BottomCenter, 320.0f, 50.0f, "", "");
    sdk->RequestInterstitialAd("i", "", "");
    RequestRewarded();
    Run(0.2f);
    sdk->ShowRewardedVideo(kUnit, std::nullopt);
    // Showing an interstitial that is not loaded is reported through the same notification as a
    // failed load, with the SDK's own text. A rewarded video that cannot play has a separate one.
    sdk->ShowInterstitialAd("i");  // nothing loaded
    Run(0.1f);
    EXPECT_THAT(Take(), ElementsAre("banner failed b no fill", "interstitial failed i no fill",
                                    "rewarded loaded u1", "rewarded failed to play u1 decoder",
                                    "interstitial failed i No ad is loaded for this ad unit"));
}

TEST_F(SimulatedSdkTest, ClosingEarlyGivesNoRewardAndBannersFollowTheirShowFlag) {
    AdUnitScript script;
    script.loadLatency = 0.1f;
    // Differs from the requested height of 50, so the 90 in the notification must come from the
    // script.
    script.bannerHeight = 90.0f;
    sdk->DefaultScript(script);
    RequestRewarded();
    sdk->RequestBanner("b", Mediation::SdkBannerPosition::TopLeft, 320.0f, 50.0f, "", "");
    Run(0.2f);
    // Both loads end in the same tick, and the banner is reported first although the rewarded
    // video was requested first. Answers that fall due together do not follow the order of the
    // requests.
    EXPECT_THAT(Take(), ElementsAre("banner loaded b 90", "rewarded loaded u1"));
    // A loaded banner is visible without a ShowBanner call, and hiding it below takes effect at
    // once, with no tick.
    EXPECT_TRUE(sdk->IsBannerShown("b"));
    sdk->ShowBanner("b", false);
    EXPECT_FALSE(sdk->IsBannerShown("b"));
    sdk->ShowRewardedVideo(kUnit, std::nullopt);
    Run(0.1f);
    // True because a show is running. It has lasted about 0.1 s, so it closes without a reward;
    // the second CloseShow further down finds nothing to close and returns false.
    ASSERT_TRUE(sdk->CloseShow(kUnit));
    Run(0.1f);
    EXPECT_THAT(Take(), ElementsAre("rewarded shown u1", "rewarded closed u1"));
    EXPECT_FALSE(sdk->CloseShow(kUnit));
    sdk->DestroyBanner("b");
    EXPECT_FALSE(sdk->BannerExists("b"));
}

TEST_F(SimulatedSdkTest, TheCallLogHoldsEveryCallWithItsArguments) {
    // Removes the InitializeSdk call made in SetUp, which would otherwise shift the indexes below.
    sdk->ClearCalls();
    sdk->GrantConsent();
    sdk->RequestInterstitialAd(kUnit, "kw", "ud");
    // Banner "b" was never requested, yet the call is still logged: the log holds what was asked,
    // not what had an effect.
    sdk->ShowBanner("b", true);
    ASSERT_EQ(sdk->Calls().size(), 3u);
    EXPECT_EQ(sdk->Calls()[1].operation, "RequestInterstitialAd");
    EXPECT_THAT(sdk->Calls()[1].arguments, ElementsAre(kUnit, "kw", "ud"));
    EXPECT_EQ(sdk->CountCalls("GrantConsent"), 1u);
    // Compares an optional with true, so the check also fails when no consent was ever sent.
    EXPECT_EQ(sdk->ConsentGranted(), true);
}

TEST(SimulatedSdkManualTest, ManualModeWaitsForTheTestAndRequestsBeforeInitialisationFail) {
    SimulatedMediationSdk::Options options;
    options.manual = true;
    SimulatedMediationSdk sdk(options);
    std::vector<std::string> seen;
    sdk.Notifications().InterstitialFailed.Add(
        [&](const std::string& id, const std::string& text) { seen.push_back(id + " " + text); });
    sdk.Notifications().InterstitialLoaded.Add(
        [&](const std::string& id) { seen.push_back(id + " loaded"); });
    // Made before InitializeSdk, so it fails with a text of its own instead of waiting for the SDK
    // to come up.
    sdk.RequestInterstitialAd("early", "", "");
    sdk.InitializeSdk({});
    // 100 seconds of ticks do not initialise a manual SDK; that takes CompleteInitialization,
    // which returns true the first time and false once it is done.
    for (int i = 0; i < 100; ++i) {
        sdk.Tick(1.0f);
    }
    EXPECT_FALSE(sdk.IsSdkInitialized());
    EXPECT_TRUE(sdk.CompleteInitialization());
    EXPECT_FALSE(sdk.CompleteInitialization());
    sdk.RequestInterstitialAd("i", "", "");
    // Time does not end a load in manual mode either. CompleteLoad does, and it returns false when
    // repeated because the unit is no longer loading.
    sdk.Tick(100.0f);
    EXPECT_EQ(sdk.StateOf("i"), State::Loading);
    EXPECT_TRUE(sdk.CompleteLoad("i"));
    EXPECT_FALSE(sdk.CompleteLoad("i"));
    sdk.Deliver();
    EXPECT_THAT(seen, ElementsAre("early The SDK is not initialized", "i loaded"));
}

TEST(SimulatedSdkPlatformTest, ThePlatformsSdkIsTickedByTheFramesOfThePlayer) {
    Base::ResetAllSingletons();
    {
        // The inner block ends the player and the SDK pointers before the singletons are reset
        // below.
        Engine::Player player;
        auto sdk = Mediation::MediationSdkPlatform::Simulated();
        EXPECT_EQ(Mediation::MediationSdkPlatform::Current(), sdk);
        bool initialized = false;
        sdk->Notifications().SdkInitialized.Add([&](const std::string&) { initialized = true; });
        sdk->InitializeSdk({});
        // After 0.1 s the default latency has not run out, and after 0.3 s it has. Tick is never
        // called here, so the time must come from the player's frames.
        player.Step(0.1f);
        EXPECT_FALSE(initialized);
        player.Step(0.2f);
        EXPECT_TRUE(initialized);
        auto other = std::make_shared<SimulatedMediationSdk>();
        Mediation::MediationSdkPlatform::Use(other);
        EXPECT_EQ(Mediation::MediationSdkPlatform::Current(), other);
        // Null removes the replacement and brings back the same simulated SDK as before, not a new
        // one.
        Mediation::MediationSdkPlatform::Use(nullptr);
        EXPECT_EQ(Mediation::MediationSdkPlatform::Current(), sdk);
    }
    Base::ResetAllSingletons();
}

}  // namespace SimulatedSdkTest
