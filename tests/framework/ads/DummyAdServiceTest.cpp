/*
 * Checks the inert ad service, which answers each operation inside the call with fixed events and
 * a Debug line and reaches no ad network. The fixture loads the service through the locator and
 * then registers a listener for every event, so a test makes a call and compares the recorded
 * names and log lines. Later tests cover the listener registry itself: duplicates, one-shot
 * listeners, removal, reset, and the replacement of the registry when the service starts. Loading
 * has to come before registering, since starting drops the listeners added earlier.
 */
#include "framework/ads/DummyAdService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/EnumNames.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "tests/framework/ads/AdsTestSupport.h"

namespace {

using namespace AdsTest;
using Ads::AdEvent;
using Ads::AdEventData;
using Ads::AdEventListener;
using Ads::DummyAdService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// The class name under which the service logs, used to pick its lines out of the captured log.
constexpr const char* kClass = "DummyAdService";

// A started inert service whose every event is noted by name, with whether it carried a record.
class DummyAdServiceTest : public AdsFixture {
protected:
    // The service is loaded before the listeners are added, because Start replaces the registry
    // and would drop them. A failed load is a fatal assertion, so the test body does not run
    // against a service that never started.
    void SetUp() override {
        AdsFixture::SetUp();
        ads = std::make_shared<DummyAdService>();
        ASSERT_TRUE(
            ServiceLocator::Instance().LoadServices(ServiceBatch().Add<Ads::IAdvertisingService>(ads)));
        // Walks the events by number, which relies on the enum running without gaps from 0 to
        // AdEventCount - 1.
        for (std::int32_t e = 0; e < Ads::AdEventCount; ++e) {
            ads->AddListener(static_cast<AdEvent>(e), Noting(), false);
        }
    }
    AdEventListener Noting() {
        return AdEventListener([this](AdEvent e, const std::shared_ptr<const AdEventData>& data) {
            // The suffix makes an event that carries a record differ from its bare name, so
            // comparing names also proves that no record was passed.
            events.push_back(::Base::EnumName(e) + (data ? " with a record" : ""));
        });
    }

    std::shared_ptr<DummyAdService> ads;
    std::vector<std::string> events;
};

// Each row holds one call with the exact events, in order, and the exact Debug lines it must
// produce. An empty event list is a check too: SetBannerPosition, for example, must log its line
// and raise nothing.
TEST_F(DummyAdServiceTest, EveryOperationAnswersAtOnceWithItsEventsAndDebugLine) {
    struct Row {
        const char* name;
        std::function<void(DummyAdService&)> call;
        std::vector<std::string> events;
        std::vector<std::string> debug;
    };
    const std::vector<Row> rows = {
        {"ShowBanner", [](DummyAdService& s) { s.ShowBanner(); }, {"BannerShown"}, {"Showing banner"}},
        {"HideBanner", [](DummyAdService& s) { s.HideBanner(); }, {"BannerDismissed"}, {"Hiding banner"}},
        {"SetBannerPosition",
         [](DummyAdService& s) { s.SetBannerPosition(Ads::BannerPosition::BottomCenter); },
         {},
         {"Banner position is set to: BottomCenter"}},
        {"ShowInterstitial",
         [](DummyAdService& s) { s.ShowInterstitial("INTERSTITIAL", true); },
         {"InterstitialShown", "InterstitialDismissed"},
         {"Showing interstitial of type: INTERSTITIAL"}},
        {"PrepareInterstitial",
         [](DummyAdService& s) { s.PrepareInterstitial("INTERSTITIAL"); },
         {"InterstitialLoaded"},
         {"Preparing interstitial of type: INTERSTITIAL"}},
        {"EnableRewardedVideo",
         [](DummyAdService& s) { s.EnableRewardedVideo(); },
         {},
         {"Enabling rewarded video!"}},
        {"PrepareRewardedVideo",
         [](DummyAdService& s) { s.PrepareRewardedVideo("REWARDED_VID"); },
         {},
         {"Preparing rewarded video!"}},
        {"ShowRewardedVideo",
         [](DummyAdService& s) { s.ShowRewardedVideo("REWARDED_VID", true); },
         {"RewardedShown", "RewardedDismissed", "RewardedRewardReceived"},
         {"Showing rewarded video!"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The fixture is shared by all rows, so events and log lines left by the previous row, or
        // by loading the service, are dropped first.
        events.clear();
        Lines().clear();
        row.call(*ads);
        // Compared right after the call without running any frames, so an event delivered later
        // would fail the row.
        EXPECT_THAT(events, ElementsAreArray(row.events)) << "raised within the call, with no record";
        EXPECT_THAT(Texts(LogLevel::Debug, kClass), ElementsAreArray(row.debug))
            << "and no Debug line for the dispatch";
    }
}

// The answers do not depend on the id or on earlier calls: an unknown id counts as loaded, and the
// banner counts as shown although ShowBanner was not called.
TEST_F(DummyAdServiceTest, EveryPlacementIsReadyAndNothingIsLoading) {
    for (const char* id : {"BANNER", "INTERSTITIAL", "REWARDED_VID", "anything"}) {
        SCOPED_TRACE(id);
        EXPECT_TRUE(ads->IsBannerShown());
        EXPECT_TRUE(ads->IsInterstitialLoaded(id));
        EXPECT_TRUE(ads->CanShowInterstitial(id));
        EXPECT_FALSE(ads->IsInterstitialLoading(id));
        EXPECT_TRUE(ads->IsRewardedVideoLoaded(id));
        EXPECT_TRUE(ads->CanShowRewardedVideo(id));
        EXPECT_FALSE(ads->IsRewardedVideoLoading(id));
    }
    EXPECT_THAT(events, IsEmpty()) << "the queries raise nothing";
}

TEST_F(DummyAdServiceTest, AListenerAddedTwiceIsCalledTwiceAndRemovalTakesOneCopy) {
    // Drops the noting listeners from SetUp, leaving the counter as the only listener.
    ads->ResetListeners();
    int calls = 0;
    AdEventListener counting([&calls](AdEvent, const std::shared_ptr<const AdEventData>&) { ++calls; });
    ads->AddListener(AdEvent::InterstitialLoaded, counting, false);
    ads->AddListener(AdEvent::InterstitialLoaded, counting, false);
    ads->PrepareInterstitial("INTERSTITIAL");
    EXPECT_EQ(calls, 2);

    // Takes out one of the two registrations, so the next dispatch adds 1 and the count goes from
    // 2 to 3.
    ads->RemoveListener(AdEvent::InterstitialLoaded, counting);
    ads->PrepareInterstitial("INTERSTITIAL");
    EXPECT_EQ(calls, 3);

    // One-shot twice: both fire on the next dispatch and then are gone; removal does not reach them.
    ads->AddListener(AdEvent::BannerShown, counting, true);
    ads->AddListener(AdEvent::BannerShown, counting, true);
    ads->RemoveListener(AdEvent::BannerShown, counting);
    // Both one-shot copies survived the removal, so the count goes from 3 to 5; the second
    // ShowBanner finds none left and it stays at 5.
    ads->ShowBanner();
    EXPECT_EQ(calls, 5);
    ads->ShowBanner();
    EXPECT_EQ(calls, 5);
}

TEST_F(DummyAdServiceTest, ResetDropsEveryListener) {
    ads->ResetListeners();
    // These two calls would otherwise raise five events: three for the rewarded video and two for
    // the interstitial.
    ads->ShowRewardedVideo("REWARDED_VID", true);
    ads->ShowInterstitial("INTERSTITIAL", false);
    EXPECT_THAT(events, IsEmpty());
}

// Before it starts the service already has an empty registry: a listener added then is kept and
// called, until Start replaces the registry.
TEST_F(AdsFixture, DummyAdServiceTakesListenersBeforeItStartsAndStartDropsThem) {
    auto ads = std::make_shared<DummyAdService>();
    std::vector<std::string> events;
    AdEventListener noting([&events](AdEvent e, const std::shared_ptr<const AdEventData>&) {
        events.push_back(::Base::EnumName(e));
    });
    ads->AddListener(AdEvent::BannerShown, noting, false);
    ads->ShowBanner();
    EXPECT_THAT(events, ElementsAre("BannerShown"));

    // Loading starts the service, which is the moment the earlier listener is lost.
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<Ads::IAdvertisingService>(ads)));
    ads->ShowBanner();
    EXPECT_THAT(events, ElementsAre("BannerShown")) << "Start resets the registry";
    // Adding the same listener again works after the start, so the second entry comes from this
    // registration alone.
    ads->AddListener(AdEvent::BannerShown, noting, false);
    ads->ShowBanner();
    EXPECT_THAT(events, ElementsAre("BannerShown", "BannerShown"));
}

}  // namespace
