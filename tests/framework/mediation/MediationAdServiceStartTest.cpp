/*
 * Checks how the mediation ad service starts on top of a simulated SDK: what it configures, what
 * it queues until the SDK is ready, and how consent, failed loads and teardown behave. Load starts
 * the service, but the fixture's SDK is manual, so the service normally stays unready until a test
 * calls CompleteInitialization and then Deliver. Tests that need time to pass put in an automatic
 * SDK before Load, since Load hands the pointer to the service. ClearCalls and TakeEvents cut the
 * recorded calls and events into steps, so their place in a test matters.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/ads/Networks/FacebookAndroid.h"
#include "tests/framework/mediation/MediationTestSupport.h"

namespace MediationTest {

using Consent = Corvane::Framework::Services::Compliance::ConsentStatus;
using ::testing::ElementsAre;

class MediationStartTest : public MediationFixture {};

TEST_F(MediationStartTest, StartConfiguresTheSdkWithTheFirstUnitTheNetworksAndThePlugins) {
    ASSERT_TRUE(Load());
    // ElementsAre fixes the order as well as the content: viewability is turned off before the SDK
    // is initialised, and the plugins load after it. The 11 in the InitializeSdk entry agrees with
    // the network count checked below.
    EXPECT_THAT(SdkOperations(),
                ElementsAre("DisableViewabilityMeasurement", "InitializeSdk " + kBanner + " 11 None",
                            "LoadBannerPluginsForAdUnits " + kBanner,
                            "LoadInterstitialPluginsForAdUnits " + kInterstitial,
                            "LoadRewardedVideoPluginsForAdUnits " + kRewarded));
    const auto& networks = sdk->Configuration()->mediatedNetworks;
    // An ASSERT, because the lines below index element 3 and a shorter list would be read out of
    // bounds.
    ASSERT_EQ(networks.size(), 11u);
    // Facebook is fourth, with the three placement ids of the context.
    ASSERT_TRUE(dynamic_cast<const Ads::FacebookAndroid*>(networks[3].get()));
    ASSERT_TRUE(networks[3]->NetworkConfiguration);
    // The ids travel as one string holding a JSON array, so their order, the quotes and the
    // missing spaces after the commas all count in this comparison.
    EXPECT_EQ(networks[3]->NetworkConfiguration->get("placement_ids")->value_or(""),
              "[\"1000000000000001_2000000000000001\",\"1000000000000001_2000000000000002\","
              "\"1000000000000001_2000000000000003\"]");
    EXPECT_TRUE(sdk->ViewabilityDisabled());
    for (const char* text :
         {"Loading Banner Plugins with 1 ad unit id.", "Loading Interstitial Plugins with 1 ad unit id.",
          "Loading Rewarded Video Plugins with 1 ad unit id."}) {
        EXPECT_TRUE(Has(LogLevel::Debug, text)) << text;
    }
    // The manual SDK has not answered yet, so a finished Load does not mean a ready service.
    EXPECT_FALSE(service->SdkReady());
}

TEST_F(MediationStartTest, TheConfigurationsAdUnitIsTheFirstBannerElseInterstitialElseRewardedElseEmpty) {
    using Ads::AdDeviceType;
    using Ads::AdType;
    const Ads::AdUnitInfo interstitial{AdDeviceType::Mobile, "INTERSTITIAL", kInterstitial,
                                       AdType::Interstitial};
    const Ads::AdUnitInfo rewarded{AdDeviceType::Mobile, "REWARDED_VID", kRewarded, AdType::RewardedVideo};
    struct Row {
        std::vector<Ads::AdUnitInfo> units;
        std::string adUnitId;
        std::size_t plugins;
    };
    // The first row lists the rewarded unit before the interstitial, so it fails if the service
    // simply takes the first unit of the table. The plugin count is the number of formats that
    // have a unit: 2, 1 and 0.
    const Row rows[] = {
        {{rewarded, interstitial}, kInterstitial, 2},
        {{rewarded}, kRewarded, 1},
        {{}, "", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.adUnitId);
        // Each row needs its own service and SDK; without the rebuild, the call counts of earlier
        // rows would add to this one's.
        Fresh();
        Build build;
        build.units = row.units;
        ASSERT_TRUE(Load(build));
        ASSERT_TRUE(sdk->Configuration());
        EXPECT_EQ(sdk->Configuration()->adUnitId, row.adUnitId);
        // The three counts are summed, so a call for a format without units shows up as a total
        // that is too high.
        EXPECT_EQ(sdk->CountCalls("LoadBannerPluginsForAdUnits") +
                      sdk->CountCalls("LoadInterstitialPluginsForAdUnits") +
                      sdk->CountCalls("LoadRewardedVideoPluginsForAdUnits"),
                  row.plugins);
    }
}

TEST_F(MediationStartTest, WithoutAdsContextTheServiceStaysUnregisteredAndDropsEveryCall) {
    Build build;
    build.adsContext = false;
    // Load returns false because the service is not registered, yet the fixture still holds the
    // object, so the calls below reach it directly.
    EXPECT_FALSE(Load(build));
    EXPECT_FALSE(service->SdkEnabled());
    EXPECT_EQ(sdk->CountCalls("InitializeSdk"), 0u);
    bool logged = false;
    for (const AdsTest::Line& line : Lines()) {
        // The message has to begin with the first text (find returns 0), while the second may
        // stand anywhere in the exception text. The flag is or-ed, so one matching line is enough
        // and other log lines do no harm.
        logged |= line.level == LogLevel::Error && line.text.find("Unable to initialize service") == 0 &&
                  line.exception.find(
                      "AdsContext context is NOT initialized. Ad Framework cannot work properly. "
                      "Please be sure you initialize required ad network in "
                      "AdContext.Builder.") != std::string::npos;
    }
    EXPECT_TRUE(logged);

    service->ShowBanner();
    service->ShowInterstitial("INTERSTITIAL", true);
    service->PrepareRewardedVideo("REWARDED_VID");
    EXPECT_EQ(Count(LogLevel::Fatal,
                    "SDK cannot be USED because of an internal ERROR. Please check error logs and fix it."),
              3u);
    // The three calls were logged as fatal and dropped. This differs from a service that is merely
    // not ready, which queues them.
    EXPECT_EQ(service->QueuedCalls(), 0u);
    EXPECT_FALSE(service->CanShowInterstitial("INTERSTITIAL"));
    EXPECT_FALSE(service->CanShowRewardedVideo("REWARDED_VID"));
}

TEST_F(MediationStartTest, CallsBeforeReadinessQueueAndReplayInOrderAfterInitializedAndThePreloads) {
    ASSERT_TRUE(Load());
    // Drops the calls made during the start, so that the log below begins with what readiness sets
    // off.
    sdk->ClearCalls();
    service->ShowBanner();
    service->HideBanner();
    service->PrepareRewardedVideo("REWARDED_VID");
    service->PrepareInterstitial("NOT_A_PLACEMENT");
    service->ShowInterstitial("INTERSTITIAL", true);
    EXPECT_TRUE(sdk->Calls().empty());
    // The unknown placement is queued too, which makes five: names are not looked up until the
    // replay.
    EXPECT_EQ(service->QueuedCalls(), 5u);
    for (const char* name :
         {"ShowBanner", "HideBanner", "PrepareRewardedVideo", "PrepareInterstitial", "ShowInterstitial"}) {
        EXPECT_TRUE(Has(LogLevel::Debug, std::string("SDK is not ready. ") + name + "() Putting into queue."))
            << name;
    }
    // An unknown placement is warned about only when its call is replayed.
    const std::string unknown =
        "This Info Id (NOT_A_PLACEMENT) is not registered to AdUnitIDStore. Please check your code!";
    EXPECT_FALSE(Has(LogLevel::Warn, unknown));

    // The SDK answers from its tick, not from inside InitializeSdk.
    ASSERT_TRUE(sdk->CompleteInitialization());
    EXPECT_FALSE(service->SdkReady());
    sdk->Deliver();
    EXPECT_TRUE(service->SdkReady());
    EXPECT_THAT(TakeEvents(), ElementsAre("Initialized"));
    // SdkOperations puts a space before each argument, so empty arguments appear as the extra
    // spaces in these texts. Five queued calls give four SDK calls here: ShowBanner makes two,
    // HideBanner and PrepareRewardedVideo one each, and the unknown placement and the interstitial
    // that is still loading none.
    EXPECT_THAT(SdkOperations(),
                ElementsAre("RevokeConsent",
                            // the preload
                            "RequestInterstitialAd " + kInterstitial + "  ",
                            // the queue
                            "RequestBanner " + kBanner + " TopCenter 320 50  ",
                            "ShowBanner " + kBanner + " True", "ShowBanner " + kBanner + " False",
                            "RequestRewardedVideo " + kRewarded + " none   99999 99999 none"));
    EXPECT_TRUE(Has(LogLevel::Debug, "Flushing Queue for API calls."));
    EXPECT_TRUE(Has(LogLevel::Warn, unknown));
    // The queued show found the interstitial still loading: it asks for the load, which is running.
    EXPECT_TRUE(Has(
        LogLevel::Warn,
        "Can't show interstitial of type INTERSTITIAL as it hasn't been loaded yet, retrying the load..."));
    EXPECT_TRUE(Has(LogLevel::Debug,
                    "Already loading interstitial for type: INTERSTITIAL, skipping prepare request..."));
    EXPECT_EQ(service->QueuedCalls(), 0u);

    // The banner that loads now stays hidden, as the last queued call wanted.
    Fill(kBanner);
    EXPECT_FALSE(sdk->IsBannerShown(kBanner));
    EXPECT_FALSE(service->IsBannerShown());

    // Calls now act at once.
    sdk->ClearCalls();
    // The rewarded load from the replay was never completed, so this second request is skipped and
    // the SDK's log stays empty.
    service->PrepareRewardedVideo("REWARDED_VID");
    EXPECT_TRUE(Has(LogLevel::Debug,
                    "Already loading rewarded video for ad unit: REWARDED_VID! Skipping prepare request..."));
    EXPECT_TRUE(sdk->Calls().empty());
}

TEST_F(MediationStartTest, ASdkThatNeverAnswersKeepsQueueingAndNothingFails) {
    SimulatedMediationSdk::Options options;
    // Without a latency the automatic SDK never answers its initialisation, however many frames
    // pass.
    options.initializationLatency = std::nullopt;
    sdk = std::make_shared<SimulatedMediationSdk>(options);
    sdk->AttachToFrames();
    ASSERT_TRUE(Load());
    // 600 frames of 1/60 s make 10 seconds. Equal calls are not merged and nothing is discarded,
    // so the queue holds these 600 plus the show below, 601 in all.
    for (int i = 0; i < 600; ++i) {
        service->PrepareInterstitial("INTERSTITIAL");
        Frames(1, 1.0f / 60.0f);
    }
    service->ShowRewardedVideo("REWARDED_VID", true);
    EXPECT_FALSE(service->SdkReady());
    EXPECT_EQ(service->QueuedCalls(), 601u);
    EXPECT_FALSE(service->CanShowInterstitial("INTERSTITIAL"));
    EXPECT_FALSE(service->CanShowRewardedVideo("REWARDED_VID"));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(MediationStartTest, ConsentReachesTheSdkAtInitialisationAndOnEveryChangeAfterIt) {
    struct Row {
        Consent gdpr;
        const char* call;
    };
    // NoResponse is treated like Deny: both revoke, and Accept alone grants.
    for (const Row& row : {Row{Consent::NoResponse, "RevokeConsent"}, Row{Consent::Accept, "GrantConsent"},
                           Row{Consent::Deny, "RevokeConsent"}}) {
        SCOPED_TRACE(row.call);
        Fresh();
        ASSERT_TRUE(Load());
        sdk->ClearCalls();
        // Before initialisation a change sends nothing.
        Compliance().gdpr = row.gdpr;
        Compliance().gdprChanged.Raise(
            Compliance(), Corvane::Framework::Services::Compliance::ComplianceEventArgs(row.gdpr, "4.0.0"));
        Compliance().ChangeCCPA(Consent::Deny);
        // The optional stays empty until consent is granted or revoked, which tells "nothing sent"
        // apart from "revoked".
        EXPECT_FALSE(sdk->ConsentGranted().has_value());
        EXPECT_TRUE(sdk->Calls().empty());
        // The status current at initialisation is sent then.
        ASSERT_TRUE(sdk->CompleteInitialization());
        sdk->Deliver();
        EXPECT_EQ(sdk->CountCalls(row.call), 1u);
        EXPECT_EQ(*sdk->ConsentGranted(), row.gdpr == Consent::Accept);
    }
    Fresh();
    LoadReady();
    // Initialisation has already sent the consent once; clearing here leaves just the two changes
    // below in the log.
    sdk->ClearCalls();
    // A CCPA change sends the GDPR decision again; a GDPR change sends the new one.
    Compliance().ChangeCCPA(Consent::Accept);
    Compliance().gdpr = Consent::Accept;
    Compliance().gdprChanged.Raise(
        Compliance(),
        Corvane::Framework::Services::Compliance::ComplianceEventArgs(Consent::Accept, "4.0.0"));
    EXPECT_THAT(SdkOperations(), ElementsAre("RevokeConsent", "GrantConsent"));
    EXPECT_TRUE(Has(LogLevel::Debug, "Notification Consent Status Change action executing..."));
}

TEST_F(MediationStartTest, AConsentChangeOnceTheSdkIsUpFinishesTheStartBeforeTheSdksAnswerArrives) {
    ASSERT_TRUE(Load());
    ASSERT_TRUE(sdk->CompleteInitialization());  // the answer is still on its way
    // Any consent change makes the service look at the SDK's state. Deliver is not called here, so
    // readiness and the Initialized event can come from this path alone.
    Compliance().ChangeCCPA(Consent::Deny);
    EXPECT_TRUE(service->SdkReady());
    EXPECT_THAT(TakeEvents(), ElementsAre("Initialized"));
}

TEST_F(MediationStartTest, DestroyRemovesEverySubscription) {
    ASSERT_TRUE(Load());
    // An exact count: a handler added to or taken from the service changes it, and the zero after
    // Destroy shows that none was left behind.
    EXPECT_EQ(sdk->Notifications().Count(), 19u);
    EXPECT_EQ(Compliance().gdprChanged.Count(), 1u);
    service->Destroy();
    EXPECT_EQ(sdk->Notifications().Count(), 0u);
    EXPECT_EQ(Compliance().gdprChanged.Count(), 0u);
    EXPECT_EQ(Compliance().ccpaChanged.Count(), 1u);  // the Facebook network's CCPA listener stays
}

}  // namespace MediationTest

namespace MediationTest {

TEST_F(MediationStartTest, ASdkFailingEveryLoadRaisesTheFailuresAndIsNotAskedAgainByItself) {
    SimulatedMediationSdk::Options options;
    // Set on the default script, so the failure applies to all three units without naming them.
    options.defaultScript.loadError = "no fill";
    options.defaultScript.loadLatency = 0.3f;
    sdk = std::make_shared<SimulatedMediationSdk>(options);
    sdk->AttachToFrames();
    ASSERT_TRUE(Load());
    // 20 frames of 0.05 s make one second, enough for the initialisation to be answered.
    Frames(20, 0.05f);
    ASSERT_TRUE(service->SdkReady());
    service->PrepareRewardedVideo("REWARDED_VID");
    service->ShowBanner();
    Frames(20, 0.05f);
    // The order of the failures is not part of the check. The rewarded entry has no quoted text
    // because Describe adds one just for records that carry an error string.
    EXPECT_THAT(TakeEvents(), ::testing::UnorderedElementsAre(
                                  "Initialized", "InterstitialFailed INTERSTITIAL 'no fill'",
                                  "RewardedFailed REWARDED_VID", "BannerFailed BANNER 'no fill'"));
    // Ten more seconds pass with the counts still at 1, so a failed load starts no retry of its
    // own.
    Frames(600, 1.0f / 60.0f);
    EXPECT_EQ(sdk->CountCalls("RequestInterstitialAd"), 1u);
    EXPECT_EQ(sdk->CountCalls("RequestRewardedVideo"), 1u);
    EXPECT_EQ(sdk->CountCalls("RequestBanner"), 1u);
    EXPECT_FALSE(service->CanShowInterstitial("INTERSTITIAL"));
    EXPECT_FALSE(service->CanShowRewardedVideo("REWARDED_VID"));
    // A show of nothing only asks for a load, which fails again.
    service->ShowRewardedVideo("REWARDED_VID", true);
    Frames(20, 0.05f);
    EXPECT_THAT(TakeEvents(), ::testing::ElementsAre("RewardedFailed REWARDED_VID"));
}

}  // namespace MediationTest
