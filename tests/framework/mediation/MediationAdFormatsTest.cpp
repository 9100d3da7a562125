/*
 * Drives the mediation ad service through interstitial, banner and rewarded video lifecycles
 * against a scripted SDK, checking what the service reports, requests, logs and tracks. A test
 * first readies the service with LoadReady, then acts on the service or makes the SDK fill, fail,
 * expire, click or close an ad. SDK outcomes reach the service when Deliver is called, so most
 * checks come after it. TakeEvents and TakeTracked hand over what has gathered and empty it, so
 * each check sees only what happened since the last take. The interstitial and rewarded lifecycles
 * run as tables of steps, in which every step starts from the state the one before it left.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/framework/mediation/MediationTestSupport.h"

namespace MediationTest {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

class MediationFormatsTest : public MediationFixture {
protected:
    // The interstitial placement's state as the service answers it.
    std::string Interstitial() {
        // The parts are joined rather than chosen between, because loading and loaded can both
        // hold: a prepare while an ad is ready gives "loadingloaded,can show". An idle placement
        // gives an empty string.
        return std::string(service->IsInterstitialLoading("INTERSTITIAL") ? "loading" : "") +
               (service->IsInterstitialLoaded("INTERSTITIAL") ? "loaded" : "") +
               (service->CanShowInterstitial("INTERSTITIAL") ? ",can show" : "");
    }
    // Same notation as for the interstitial, but the results differ on screen: a rewarded video
    // being shown reads "loaded" without ",can show", while an interstitial keeps both.
    std::string Rewarded() {
        return std::string(service->IsRewardedVideoLoading("REWARDED_VID") ? "loading" : "") +
               (service->IsRewardedVideoLoaded("REWARDED_VID") ? "loaded" : "") +
               (service->CanShowRewardedVideo("REWARDED_VID") ? ",can show" : "");
    }
    // The script takes effect on a video that is already loaded, so it can be set just before the
    // show that has to fail.
    void AdUnitScriptFailingToPlay() {
        Mediation::AdUnitScript script;
        script.playError = "the video cannot be decoded";
        sdk->Script(kRewarded, script);
    }
    // Builds the expected record for a placement without extras or a network type. The parameters
    // are compared in order, so the three fixed keys must stay in this sequence.
    static Tracked Request(const std::string& type, const std::string& placement) {
        return {"ad_request", {"type=" + type, "ad_unit_id=" + placement, "network_type="}};
    }
};

// One step of a state table: what happens, then the placement's state, the SDK requests so far,
// and the ad events it raised.
struct Step {
    const char* what;
    std::function<void()> act;
    // Compared with the text from Interstitial() or Rewarded() after the action has run.
    std::string state;
    // A running total since the start of the test, not the requests of this step alone. A step
    // that must not trigger a load repeats the number of the row before.
    std::size_t requests;
    // Only the events of this step, in the order they were raised; an empty list demands that
    // there were none.
    std::vector<std::string> events;
};

TEST_F(MediationFormatsTest, InterstitialStateTable) {
    Build build;
    // Without this the default build requests an interstitial during start-up, and the totals in
    // the table would not begin at 1 with the first prepare.
    build.interstitialsToPreload.reset();
    LoadReady(build);
    // Drops the start-up events, such as Initialized, so that the first step can expect an empty
    // list.
    TakeEvents();
    auto prepare = [this] { service->PrepareInterstitial("INTERSTITIAL"); };
    // The true asks for a new load once the ad is dismissed, which is what takes the total from 2
    // to 3 in the dismissal step.
    auto show = [this] {
        service->ShowInterstitial("INTERSTITIAL", true);
        sdk->Deliver();
    };
    auto fill = [this] { Fill(kInterstitial); };
    // The rows can't be reordered or run alone. The total rises at five points: the first prepare,
    // the prepare while loaded, the reload after dismissal, the show while idle and the reload
    // after expiry.
    const std::vector<Step> steps = {
        {"prepare", prepare, "loading", 1, {}},
        {"prepare again while loading", prepare, "loading", 1, {}},
        {"loaded", fill, "loaded,can show", 1, {"InterstitialLoaded INTERSTITIAL"}},
        {"prepare while loaded asks again", prepare, "loadingloaded,can show", 2, {}},
        {"loaded again", fill, "loaded,can show", 2, {"InterstitialLoaded INTERSTITIAL"}},
        {"shown: still loaded while on screen",
         show,
         "loaded,can show",
         2,
         {"InterstitialShown INTERSTITIAL"}},
        {"dismissed, with the reload asked for",
         [this] {
             // A failed ASSERT inside a lambda returns from the lambda only, so the loop would
             // still go on to check this step and the later ones.
             ASSERT_TRUE(sdk->FinishShow(kInterstitial));
             sdk->Deliver();
         },
         "loading",
         3,
         {"InterstitialDismissed INTERSTITIAL"}},
        {"the reload fails: idle, no retry",
         [this] {
             ASSERT_TRUE(sdk->FailLoad(kInterstitial, "no fill"));
             sdk->Deliver();
         },
         "",
         3,
         {"InterstitialFailed INTERSTITIAL 'no fill'"}},
        {"a show while idle only starts a load", show, "loading", 4, {}},
        {"loaded", fill, "loaded,can show", 4, {"InterstitialLoaded INTERSTITIAL"}},
        {"expired: loaded again at once",
         [this] {
             ASSERT_TRUE(sdk->Expire(kInterstitial));
             sdk->Deliver();
         },
         "loading",
         5,
         {"InterstitialExpired INTERSTITIAL"}},
        {"loaded", fill, "loaded,can show", 5, {"InterstitialLoaded INTERSTITIAL"}},
        {"ads off: cannot show, and a show does nothing",
         [this] {
             // Switching ads off keeps the loaded ad: the state loses ",can show" but still reads
             // "loaded", and no request is made.
             service->AdsEnabled(false);
             service->ShowInterstitial("INTERSTITIAL", true);
             sdk->Deliver();
         },
         "loaded",
         5,
         {}},
        {"ads on: reset marks it not loaded",
         [this] {
             // The reset forgets the loaded ad without asking for another, so the total stays at
             // 5.
             service->AdsEnabled(true);
             service->ResetInterstitial("INTERSTITIAL");
         },
         "",
         5,
         {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Interstitial(), step.state);
        EXPECT_EQ(sdk->CountCalls("RequestInterstitialAd"), step.requests);
        // Taking the events also clears them for the next step.
        EXPECT_EQ(TakeEvents(), step.events);
    }
    // The table calls show three times, but the one while idle turns into a load and the one with
    // ads off is dropped, so a single show reaches the SDK.
    EXPECT_EQ(sdk->CountCalls("ShowInterstitialAd"), 1u);
    // The load failure, expiry and dismissal of an interstitial send no tracking; a rewarded video
    // differs in that its expiry is tracked.
    EXPECT_THAT(TakeTracked(), ElementsAre(Request("impression", "INTERSTITIAL")));
    EXPECT_TRUE(Has(LogLevel::Warn, "Failed to load interstitial of type: INTERSTITIAL error: no fill"));
    EXPECT_TRUE(Has(LogLevel::Warn, "Interstitial of type: INTERSTITIAL expired!"));
    EXPECT_TRUE(Has(LogLevel::Debug, "Interstitial of type INTERSTITIAL dismissed!"));
}

TEST_F(MediationFormatsTest, AClickedInterstitialIsTrackedBeforeItsEvent) {
    LoadReady();
    Fill(kInterstitial);
    service->ShowInterstitial("INTERSTITIAL", false);
    sdk->Deliver();
    // Clears the load and show events, and the next line the impression, so that what is left
    // below comes from the click alone.
    TakeEvents();
    TakeTracked();
    ASSERT_TRUE(sdk->Click(kInterstitial));
    sdk->Deliver();
    EXPECT_THAT(TakeEvents(), ElementsAre("InterstitialClicked INTERSTITIAL"));
    EXPECT_THAT(TakeTracked(), ElementsAre(Request("click", "INTERSTITIAL")));
    ASSERT_TRUE(sdk->FinishShow(kInterstitial));
    sdk->Deliver();
    // No reload was asked for.
    EXPECT_EQ(Interstitial(), "");
    // The one request is the preload made during start-up.
    EXPECT_EQ(sdk->CountCalls("RequestInterstitialAd"), 1u);
}

TEST_F(MediationFormatsTest, BannerStateTable) {
    LoadReady();
    TakeEvents();
    auto shown = [this] { return service->IsBannerShown(); };
    // A banner that loads after HideBanner is hidden again, and no impression is sent.
    service->ShowBanner();
    // Hiding before the load has finished must be remembered, since there is no banner on screen
    // yet to hide.
    service->HideBanner();
    Fill(kBanner);
    // The event is raised with the banner's height even though the banner is hidden again straight
    // away.
    EXPECT_THAT(TakeEvents(), ElementsAre("BannerShown BANNER height 50"));
    EXPECT_FALSE(shown());
    EXPECT_THAT(TakeTracked(), IsEmpty());
    EXPECT_TRUE(Has(LogLevel::Warn,
                    "Banner tried to be loaded. Banner wanted to be remain hidden by the developer. So gonna "
                    "hide again."));
    // Showing again shows the banner that exists; no second request.
    service->ShowBanner();
    EXPECT_TRUE(shown());
    EXPECT_EQ(sdk->CountCalls("RequestBanner"), 1u);

    // Clicks and expansions are tracked; a collapse is a dismissal.
    ASSERT_TRUE(sdk->Click(kBanner));
    // An expansion counts as a second click, both as an event and in tracking, whereas the
    // collapse raises an event but is not tracked.
    ASSERT_TRUE(sdk->ExpandBanner(kBanner));
    ASSERT_TRUE(sdk->CollapseBanner(kBanner));
    sdk->Deliver();
    EXPECT_THAT(TakeEvents(),
                ElementsAre("BannerClicked BANNER", "BannerClicked BANNER", "BannerDismissed BANNER"));
    EXPECT_THAT(TakeTracked(), ElementsAre(Request("click", "BANNER"), Request("click", "BANNER")));
    EXPECT_EQ(Count(LogLevel::Debug, "Banner clicked for unit id: 'BANNER'"), 2u);

    // Destroyed: the next show requests a new banner, at the position set meanwhile.
    service->DestroyBanner();
    EXPECT_FALSE(shown());
    EXPECT_FALSE(sdk->BannerExists(kBanner));
    // The position is set while no banner exists, and the next request has to carry it.
    service->SetBannerPosition(Ads::BannerPosition::BottomCenter);
    service->ShowBanner();
    Fill(kBanner);
    EXPECT_TRUE(shown());
    EXPECT_THAT(TakeEvents(), ElementsAre("BannerShown BANNER height 50"));
    EXPECT_THAT(TakeTracked(), ElementsAre(Request("impression", "BANNER")));
    EXPECT_THAT(SdkOperations(), ::testing::Contains("RequestBanner " + kBanner + " BottomCenter 320 50  "));
    EXPECT_EQ(sdk->CountCalls("RequestBanner"), 2u);

    // With ads off a show does nothing; a hide still hides.
    service->AdsEnabled(false);
    // Hiding first makes the check meaningful: had the show worked with ads off, the banner would
    // be visible again.
    service->HideBanner();
    service->ShowBanner();
    EXPECT_FALSE(shown());
}

TEST_F(MediationFormatsTest, BannerPositionsMapOneToOneAndAnUnknownNumberIsTopLeft) {
    LoadReady();
    struct Row {
        int number;
        const char* sdkPosition;
    };
    // 6 is the last position with a name of its own here; 7 and -1 lie outside the range on either
    // side and both fall back to TopLeft.
    for (const Row& row : {Row{0, "TopLeft"}, Row{3, "Centered"}, Row{6, "BottomRight"}, Row{7, "TopLeft"},
                           Row{-1, "TopLeft"}}) {
        SCOPED_TRACE(row.number);
        service->SetBannerPosition(static_cast<Ads::BannerPosition>(row.number));
        service->ShowBanner();
        // The show records one more SDK operation after the request, so the request is the last
        // but one.
        EXPECT_EQ(SdkOperations()[SdkOperations().size() - 2],
                  "RequestBanner " + kBanner + " " + row.sdkPosition + " 320 50  ");
        // An existing banner would simply be shown again at its old position; destroying it forces
        // a new request for the next row.
        service->DestroyBanner();
    }
}

TEST_F(MediationFormatsTest, ABannerThatFailsIsNotRetried) {
    LoadReady();
    TakeEvents();
    service->ShowBanner();
    ASSERT_TRUE(sdk->FailLoad(kBanner, "no banner fill"));
    sdk->Deliver();
    EXPECT_THAT(TakeEvents(), ElementsAre("BannerFailed BANNER 'no banner fill'"));
    EXPECT_TRUE(Has(LogLevel::Warn, "Banner failed to load!"));
    // 120 frames of 0.05 s make 6 s, well beyond the one-second delay used for rewarded reloads,
    // so a delayed retry would show up in the count.
    Frames(120, 0.05f);
    EXPECT_EQ(sdk->CountCalls("RequestBanner"), 1u);
}

TEST_F(MediationFormatsTest, WithBannerHidingAnInterstitialHidesTheBannerAndItComesBackOneSecondAfter) {
    Build build;
    build.hideBannerForInterstitial = true;
    LoadReady(build);
    service->ShowBanner();
    Fill(kBanner);
    Fill(kInterstitial);
    ASSERT_TRUE(service->IsBannerShown());
    service->ShowInterstitial("INTERSTITIAL", false);
    // The banner goes at the show call itself, before the SDK has delivered anything.
    EXPECT_FALSE(service->IsBannerShown());
    sdk->Deliver();
    ASSERT_TRUE(sdk->FinishShow(kInterstitial));
    sdk->Deliver();
    Frames(9, 0.1f);  // 0.9 s of scaled time
    EXPECT_FALSE(service->IsBannerShown());
    // Brings the total to 1.1 s, which is past the one-second mark however ten steps of 0.1f
    // happen to round.
    Frames(2, 0.1f);
    EXPECT_TRUE(service->IsBannerShown());

    // As the game builds it (no hiding), the banner is left alone.
    Fresh();
    LoadReady();
    service->ShowBanner();
    Fill(kBanner);
    Fill(kInterstitial);
    service->ShowInterstitial("INTERSTITIAL", false);
    // Checked while the interstitial is still on screen, the moment at which the hiding build has
    // no banner.
    EXPECT_TRUE(service->IsBannerShown());
}

TEST_F(MediationFormatsTest, RewardedVideoStateTable) {
    LoadReady();
    TakeEvents();
    auto prepare = [this] { service->PrepareRewardedVideo("REWARDED_VID"); };
    auto fill = [this] { Fill(kRewarded); };
    auto show = [this] {
        service->ShowRewardedVideo("REWARDED_VID", true);
        sdk->Deliver();
    };
    // Requests start from zero because the default start-up doesn't preload rewarded videos. The
    // total rises with the first prepare, the delayed reload, the second prepare and the expiry.
    const std::vector<Step> steps = {
        {"prepare", prepare, "loading", 1, {}},
        {"a show while loading only asks for the load in flight", show, "loading", 1, {}},
        {"loaded", fill, "loaded,can show", 1, {"RewardedLoaded REWARDED_VID"}},
        {"shown: on screen the SDK has no video to offer", show, "loaded", 1, {"RewardedShown REWARDED_VID"}},
        {"rewarded and closed",
         [this] {
             // One delivery brings the reward first and then the dismissal. The total stays at 1
             // because the reload waits a second after closing, unlike an interstitial's, which is
             // requested at once.
             ASSERT_TRUE(sdk->FinishShow(kRewarded));
             sdk->Deliver();
         },
         "",
         1,
         {"RewardedRewardReceived REWARDED_VID coins 1", "RewardedDismissed REWARDED_VID"}},
        {"0.9 s later nothing yet", [this] { Frames(9, 0.1f); }, "", 1, {}},
        {"1 s after closing the reload", [this] { Frames(2, 0.1f); }, "loading", 2, {}},
        {"load failed: idle, no retry",
         [this] {
             ASSERT_TRUE(sdk->FailLoad(kRewarded, "no fill"));
             sdk->Deliver();
         },
         "",
         2,
         {"RewardedFailed REWARDED_VID"}},
        {"prepare", prepare, "loading", 3, {}},
        {"loaded", fill, "loaded,can show", 3, {"RewardedLoaded REWARDED_VID"}},
        {"expired: loaded again at once",
         [this] {
             // The reload after an expiry does not wait for that second.
             ASSERT_TRUE(sdk->Expire(kRewarded));
             sdk->Deliver();
         },
         "loading",
         4,
         {"RewardedExpired REWARDED_VID"}},
        {"loaded", fill, "loaded,can show", 4, {"RewardedLoaded REWARDED_VID"}},
        {"fails to play",
         [this] {
             AdUnitScriptFailingToPlay();
             // With false no reload follows, so the total stays at 4 after the failure.
             service->ShowRewardedVideo("REWARDED_VID", false);
             sdk->Deliver();
         },
         "",
         4,
         {"RewardedFailedToPlay REWARDED_VID"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(Rewarded(), step.state);
        EXPECT_EQ(sdk->CountCalls("RequestRewardedVideo"), step.requests);
        EXPECT_EQ(TakeEvents(), step.events);
    }
    // The video that fails to play sends failedToPlay and no impression. Rewards, dismissals and
    // load failures are not tracked.
    EXPECT_THAT(TakeTracked(),
                ElementsAre(Request("impression", "REWARDED_VID"), Request("expire", "REWARDED_VID"),
                            Request("failedToPlay", "REWARDED_VID")));
    EXPECT_TRUE(
        Has(LogLevel::Warn,
            "Can't show rewarded of type REWARDED_VID as it hasn't been loaded yet, retrying the load..."));
    EXPECT_TRUE(Has(LogLevel::Warn, "Rewarded video for unit id: 'REWARDED_VID' failed to play!"));
    EXPECT_TRUE(Has(LogLevel::Debug, "Rewarded video for unit id: 'REWARDED_VID' returned a reward!"));
}

TEST_F(MediationFormatsTest, WithRewardedVideosOffEveryAttemptFailsAtOnceAndAdsOffDoesNotMatter) {
    Build build;
    build.rewarded = false;
    LoadReady(build);
    TakeEvents();
    service->PrepareRewardedVideo("REWARDED_VID");
    // The failure is raised inside the call, with no delivery from the SDK needed.
    EXPECT_THAT(TakeEvents(), ElementsAre("RewardedFailed REWARDED_VID"));
    service->ShowRewardedVideo("REWARDED_VID", true);
    EXPECT_THAT(TakeEvents(), ElementsAre("RewardedFailed REWARDED_VID"));
    EXPECT_EQ(
        Count(LogLevel::Warn, "Can't perform rewarded operations when rewarded videos aren't initialized!"),
        2u);
    EXPECT_FALSE(service->CanShowRewardedVideo("REWARDED_VID"));
    EXPECT_EQ(sdk->CountCalls("RequestRewardedVideo"), 0u);

    // The second call changes nothing and only logs that rewarded videos are already enabled.
    service->EnableRewardedVideo();
    service->EnableRewardedVideo();
    EXPECT_TRUE(Has(LogLevel::Debug, "Rewarded videos already enabled!"));
    // Switching ads off blocks interstitials and banners but not rewarded videos, which can still
    // be loaded and shown.
    service->AdsEnabled(false);
    service->PrepareRewardedVideo("REWARDED_VID");
    Fill(kRewarded);
    EXPECT_TRUE(service->CanShowRewardedVideo("REWARDED_VID"));
}

TEST_F(MediationFormatsTest, UnknownAndUnitlessPlacementsDoNothingAndOnlyUnknownOnesWarn) {
    auto units = AdsTest::GameTable();
    // The placement stays registered under its name, so it must be ignored without the "not
    // registered" warning that NOPE gets.
    units[1] = Ads::AdUnitInfo(Ads::AdDeviceType::Mobile, "INTERSTITIAL", "", Ads::AdType::Interstitial);
    Build build;
    build.units = units;
    build.interstitialsToPreload.reset();
    LoadReady(build);
    // Forgets the SDK calls of start-up, so that the empty list below speaks for the loop alone.
    sdk->ClearCalls();
    for (const char* placement : {"INTERSTITIAL", "NOPE"}) {
        service->PrepareInterstitial(placement);
        service->ShowInterstitial(placement, true);
        EXPECT_FALSE(service->CanShowInterstitial(placement));
        // The first pass uses another unknown name, which warns under that name and leaves the
        // count for NOPE untouched.
        service->PrepareRewardedVideo(std::string(placement) == "NOPE" ? "NOPE" : "REWARDED_VID_MISSING");
    }
    EXPECT_TRUE(sdk->Calls().empty());
    EXPECT_FALSE(
        Has(LogLevel::Warn,
            "This Info Id (INTERSTITIAL) is not registered to AdUnitIDStore. Please check your code!"));
    // One warning for each of the four calls made with NOPE: prepare, show, can-show and the
    // rewarded prepare.
    EXPECT_EQ(Count(LogLevel::Warn,
                    "This Info Id (NOPE) is not registered to AdUnitIDStore. Please check your code!"),
              4u);
    // A notification for a network id the store does not know is skipped.
    sdk->Notifications().InterstitialLoaded("ffffffffffffffffffffffffffffffff");
    // Initialized is left from start-up, as this test has not taken events before. Neither the
    // loop nor the unknown id added one.
    EXPECT_THAT(TakeEvents(), ElementsAre("Initialized"));
}

TEST_F(MediationFormatsTest, AdRequestPayloadsHoldTheFixedKeysThenTheExtrasAndTestUnitsTheirOwnIds) {
    AdsTest::SetTestUnitIds();
    Build build;
    build.testMode = true;
    LoadReady(build);
    TakeTracked();
    // In test mode the ad loads under the test unit's network id, so filling kInterstitial would
    // not serve here.
    Fill("c0000000000000000000000000000002");
    service->ShowInterstitial("INTERSTITIAL", false);
    sdk->Deliver();
    EXPECT_THAT(TakeTracked(), ElementsAre(Request("impression", "TEST_INTERSTITIAL")));
    // Callers keep using the ordinary placement name; the service translates it, and tracking
    // reports the translated one.
    EXPECT_EQ(service->GetAbsoluteInfoId("INTERSTITIAL"), "TEST_INTERSTITIAL");

    // An extra can't replace a fixed key: "type" is dropped and type=click survives, while level
    // and placement are appended.
    service->SetExtraAnalyticParameters({{"level", "7"}, {"type", "override"}, {"placement", "gameover"}});
    ASSERT_TRUE(sdk->Click("c0000000000000000000000000000002"));
    sdk->Deliver();
    EXPECT_THAT(TakeTracked(), ElementsAre(Tracked{"ad_request",
                                                   {"type=click", "ad_unit_id=TEST_INTERSTITIAL",
                                                    "network_type=", "level=7", "placement=gameover"}}));
}

TEST_F(MediationFormatsTest, AdUtilityCopiesTheNetworksUnitIdFromNetworkData) {
    LoadReady();
    Ads::AdUtility utility(analytics);
    Ads::AdEventData::NetworkDataMap data;
    // The value comes out under the key mp_adUnitID, after the fixed keys, and so stays apart from
    // the placement's own ad_unit_id.
    data.insert_or_assign("adUnitID", Base::Value(std::string("net-7")));
    utility.TrackAdEvent("click", "BANNER", std::string("mediated"), &data);
    EXPECT_THAT(TakeTracked(), ElementsAre(Tracked{"ad_request",
                                                   {"type=click", "ad_unit_id=BANNER",
                                                    "network_type=mediated", "mp_adUnitID=net-7"}}));
}

TEST_F(MediationFormatsTest, EventsFireTheirListenersWithTheFiringLineAndRemovedOnesStayQuiet) {
    LoadReady();
    int once = 0;
    int always = 0;
    Ads::AdEventListener oneShot = [&](AdEvent, const std::shared_ptr<const Ads::AdEventData>&) { ++once; };
    Ads::AdEventListener persistent = [&](AdEvent, const std::shared_ptr<const Ads::AdEventData>&) {
        ++always;
    };
    // The last argument makes a listener fire once and then drop out; with false it stays until it
    // is removed.
    service->AddListener(AdEvent::InterstitialLoaded, oneShot, true);
    service->AddListener(AdEvent::InterstitialLoaded, persistent, false);
    service->AddListener(AdEvent::InterstitialLoaded, persistent, false);  // an equal one adds nothing
    // Fills the load requested at start-up; both listeners fire, which takes each counter to 1.
    Fill(kInterstitial);
    service->RemoveListener(AdEvent::InterstitialLoaded, persistent);
    // A second load is needed to prove the silence: the one-shot listener has been used up and the
    // persistent one removed.
    service->PrepareInterstitial("INTERSTITIAL");
    Fill(kInterstitial);
    EXPECT_EQ(once, 1);
    EXPECT_EQ(always, 1);
    // The line is logged for both loads, even though no listener of this test is left for the
    // second.
    EXPECT_EQ(Count(LogLevel::Debug, "Firing InterstitialLoaded event!"), 2u);
}

}  // namespace MediationTest
