/*
 * Checks how services are looked up through the shared locator and how the static ad calls behave
 * with and without a registered ad manager. The fixture gives each test a log capture and a player
 * that steps frames; tests that need services load them in a batch first. Outcomes are read from
 * the captured log, the calls recorded by the fake and the events pushed by callbacks.
 */
#include "game/rules/Services/GameServices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/Debug.h"
#include "engine/Player.h"
#include "framework/core/Exceptions/ZVException.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/DataProvider.h"
#include "tests/support/TestSupport.h"

namespace {

using Corvane::Framework::Core::Exceptions::ZVException;
using Corvane::Framework::Core::Services::Base::AbstractService;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Records each call in order. A rewarded video starts and succeeds inside the call itself, so no
// frame has to pass, and the failure callback is ignored. The other two callbacks are invoked
// unchecked, so tests using this fake pass real ones.
class FakeAdManager final : public AdManager {
public:
    void Initialize() override { calls.push_back("Initialize"); }
    void ShowBanner() override { calls.push_back("ShowBanner"); }
    void HideBanner() override { calls.push_back("HideBanner"); }
    void ShowInterstitialWithRules() override { calls.push_back("ShowInterstitialWithRules"); }
    void ShowRewardedVideoWithTimeLimit(Action onSuccess, Action, Action onVideoStart,
                                        float timeLimit) override {
        // The cast drops the fraction, so 8.0f is recorded as "8" rather than "8.000000".
        calls.push_back("ShowRewardedVideoWithTimeLimit " + std::to_string(static_cast<int>(timeLimit)));
        onVideoStart();
        onSuccess();
    }
    std::vector<std::string> calls;
};

class GameServicesTest : public TestSupport::SingletonTest {
protected:
    // The base set-up runs first, then the capture, then the player; TearDown undoes them in
    // reverse, so the capture is in place for the player's whole life.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
    }
    void TearDown() override {
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }
    std::size_t Warnings() { return capture->Sink().Count(Engine::LogType::Warning); }

    // Optional, so that both are built after the base set-up and destroyed before the base
    // tear-down; plain members would outlive TearDown.
    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
};

TEST_F(GameServicesTest, AGetterOfAnAbsentServiceThrowsAndFindAnswersNull) {
    // Caught by hand instead of with EXPECT_THROW because the error code and the message are
    // checked too.
    try {
        (void)GameServices::AdManager();
        FAIL() << "no error";
    } catch (const ZVException& e) {
        EXPECT_EQ(e.ErrorCode(), 60400003);
        EXPECT_THAT(e.what(), HasSubstr("AdManager"));
    }
    EXPECT_THROW((void)GameServices::DataProvider(), ZVException);
    EXPECT_THROW((void)GameServices::Tutorial(), ZVException);
    // Drops anything the throwing getters logged, so the empty log below speaks for Find and Has
    // alone.
    capture->Sink().Clear();
    EXPECT_EQ(GameServices::Find<AdManager>(), nullptr);
    EXPECT_FALSE(GameServices::Has<AdManager>());
    EXPECT_EQ(capture->Sink().Entries().size(), 0u);

    auto ads = std::make_shared<FakeAdManager>();
    auto data = std::make_shared<DataProvider>();
    ASSERT_TRUE(
        ServiceLocator::Instance().LoadServices(ServiceBatch().Add<AdManager>(ads).Add<DataProvider>(data)));
    // Comparing pointers shows that the lookups return the very object that was loaded.
    EXPECT_EQ(GameServices::AdManager(), ads);
    EXPECT_EQ(GameServices::GetService<AdManager>(), ads);
    EXPECT_EQ(GameServices::DataProvider(), data);
    EXPECT_TRUE(GameServices::Has<DataProvider>());
}

TEST_F(GameServicesTest, AdCallsWithoutAdPacingAreSkippedWithOneLineEach) {
    AdPacing::Initialize();
    AdPacing::ShowBanner();
    AdPacing::HideBanner();
    AdPacing::ShowInterstitialWithRules();
    EXPECT_EQ(Warnings(), 4u);
    for (const std::string& line : capture->Sink().Lines(Engine::LogType::Warning)) {
        EXPECT_THAT(line, HasSubstr("No ad pacing service is registered"));
    }
}

TEST_F(GameServicesTest, ARewardedVideoWithoutAdPacingFailsOnTheNextFrame) {
    std::vector<std::string> events;
    // The callbacks hold events by reference and run during a later Step, so events must outlive
    // the steps below.
    AdPacing::ShowRewardedVideoWithTimeLimit([&] { events.push_back("success"); },
                                             [&] { events.push_back("fail"); },
                                             [&] { events.push_back("start"); }, 8.0f);
    EXPECT_EQ(Warnings(), 1u);
    EXPECT_TRUE(events.empty()) << "the failure comes as a failed load would, later";
    player->Step(1.0f / 60.0f);
    EXPECT_THAT(events, ElementsAre("fail"));
    // A second frame shows that the failure is delivered once and not repeated.
    player->Step(1.0f / 60.0f);
    EXPECT_THAT(events, ElementsAre("fail"));
    // Empty callbacks are allowed.
    AdPacing::ShowRewardedVideoWithTimeLimit(nullptr, nullptr, nullptr, 8.0f);
    // The deferred failure comes due in this step, so an empty callback has to survive the frame
    // as well as the call.
    player->Step(1.0f / 60.0f);
}

TEST_F(GameServicesTest, AdCallsReachTheRegisteredAdPacing) {
    auto ads = std::make_shared<FakeAdManager>();
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(ServiceBatch().Add<AdManager>(ads)));
    std::vector<std::string> events;
    AdPacing::Initialize();
    AdPacing::ShowBanner();
    AdPacing::HideBanner();
    AdPacing::ShowInterstitialWithRules();
    AdPacing::ShowRewardedVideoWithTimeLimit([&] { events.push_back("success"); },
                                             [&] { events.push_back("fail"); },
                                             [&] { events.push_back("start"); }, 8.0f);
    EXPECT_THAT(ads->calls, ElementsAre("Initialize", "ShowBanner", "HideBanner", "ShowInterstitialWithRules",
                                        "ShowRewardedVideoWithTimeLimit 8"));
    // No Step is needed here: the fake has already run both callbacks, start before success.
    EXPECT_THAT(events, ElementsAre("start", "success"));
    EXPECT_EQ(Warnings(), 0u);
}

}  // namespace
