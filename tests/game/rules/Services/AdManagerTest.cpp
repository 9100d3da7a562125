/*
 * Drives the ad pacing against a scripted ad service that records each call as text and lets a
 * test finish loads or fire ad events by hand. Two clocks are kept apart: stepping the player
 * moves engine time, on which the preload loop and the limit of a timed rewarded request run,
 * while Advance moves the local clock that measures the gap between interstitials. A test usually
 * boots the services, sets the loaded and loading state of the ad slots, calls the pacing, moves
 * one of the clocks and compares the recorded calls and callbacks. Services have to be loaded
 * before the pacing is initialised, because it listens and preloads at that moment.
 */
#include "game/rules/Services/AdManager.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/ScopeGuard.h"
#include "engine/Debug.h"
#include "engine/Player.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/Services/ScriptedAdService.h"
#include "tests/support/TestSupport.h"

namespace {

using AdPacingTest::ScriptedAdService;
using AdPacingTest::Ads::AdEvent;
using AdPacingTest::Ads::AdEventData;
using Corvane::Framework::Core::Services::Base::ServiceBatch;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

constexpr float kFrame = 1.0f / 60.0f;

// The configuration is nested: the entity id ads_cfg holds a component AdsConfig with the two
// settings. std::to_string writes the interval with six decimals, so 90 becomes 90.000000, which
// is still valid JSON.
std::string AdsConfig(bool enabled, float interval) {
    return std::string(R"({"ads_cfg": {"AdsConfig": {"isInterstitialEnabled": )") +
           (enabled ? "true" : "false") + R"(, "minInterstitialInterval": )" + std::to_string(interval) +
           "}}}";
}

// A player stepped at 60 frames a second, a pinned local clock, the scripted ad service and the
// ad pacing over them, registered as the game registers them.
class AdManagerTest : public TestSupport::SingletonTest {
protected:
    // Some tests call TearDown and SetUp again for each row, so everything the pacing touches is
    // built anew here. The members frame, events and nowMs are not reset, which is why those loops
    // clear the first two themselves where they need them.
    void SetUp() override {
        SingletonTest::SetUp();
        capture.emplace();
        player.emplace();
        ads = std::make_shared<ScriptedAdService>();
        // The clock function reads nowMs whenever it is called, so a later Advance is seen by a
        // pacing that already exists.
        manager = std::make_shared<AdManager>(
            [this] { return Base::DateTime::FromUnixMilliseconds(nowMs, Base::DateTimeKind::Local); });
    }
    void TearDown() override {
        // The pacing is released before the player and the log capture, in the reverse of the
        // order in which they were made.
        manager.reset();
        player.reset();
        capture.reset();
        SingletonTest::TearDown();
    }

    // Loads the configuration (none when empty), registers the services and initialises the
    // pacing, whose first preload round is then forgotten.
    void Boot(const std::string& config = AdsConfig(true, 90.0f), bool withAdService = true) {
        if (!config.empty()) {
            ConfigManager::LoadFromText("Data/AdsConfig", config);
        }
        ServiceBatch batch;
        if (withAdService) {
            batch.Add<IAdvertisingService>(ads);
        }
        batch.Add<AdManager>(manager);
        ASSERT_TRUE(ServiceLocator::Instance().LoadServices(batch));
        manager->Initialize();
        // Initialize has already asked for both ads. Without this reset the slots would still
        // count as loading, and a later request would not ask for a load, so tests that expect a
        // prepare call would see none.
        ads->calls.clear();
        ads->interstitial = {};
        ads->rewarded = {};
    }
    // The frame number rises before the step, so a callback that runs inside the first step notes
    // frame 1, and one due after 8 seconds notes about frame 480.
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) {
            ++frame;
            player->Step(kFrame);
        }
    }
    // Rounding keeps a product that falls just short of a whole number from losing a frame: 59.5 s
    // are 3570 frames.
    void StepSeconds(float seconds) { StepFrames(static_cast<int>(std::lround(seconds * 60.0f))); }
    // Moves only the local clock; the preload loop and the rewarded limits do not notice. A
    // negative value sets the clock back.
    void Advance(double seconds) { nowMs += static_cast<std::int64_t>(std::llround(seconds * 1000.0)); }
    std::vector<std::string> Lines(Engine::LogType type) { return capture->Sink().Lines(type); }

    // A timed rewarded request whose callbacks note what happened and the frame of it.
    void RequestRewarded(float limit = 8.0f) {
        // The callbacks read frame when they run, not when the request is made, so each event
        // carries the moment it happened.
        manager->ShowRewardedVideoWithTimeLimit(
            [this] { events.push_back("success@" + std::to_string(frame)); },
            [this] { events.push_back("fail@" + std::to_string(frame)); },
            [this] { events.push_back("start@" + std::to_string(frame)); }, limit);
    }

    std::optional<Engine::ScopedLogCapture> capture;
    std::optional<Engine::Player> player;
    std::shared_ptr<ScriptedAdService> ads;
    std::shared_ptr<AdManager> manager;
    // Only differences from the moment of Initialize or of the last show matter to the interval,
    // so a value carried over from an earlier row does no harm.
    std::int64_t nowMs = 1'700'000'000'000;
    int frame = 0;
    std::vector<std::string> events;
};

TEST_F(AdManagerTest, InitializeListensPreloadsAtOnceAndEverySixtySecondsOfScaledTime) {
    // Boot is not used here because it wipes the calls of the first preload round, which this test
    // wants to see.
    ConfigManager::LoadFromText("Data/AdsConfig", AdsConfig(true, 90.0f));
    ASSERT_TRUE(ServiceLocator::Instance().LoadServices(
        ServiceBatch().Add<IAdvertisingService>(ads).Add<AdManager>(manager)));
    manager->Initialize();
    EXPECT_EQ(ads->registry.PersistentCount(AdEvent::RewardedLoaded), 1u);
    EXPECT_EQ(ads->registry.PersistentCount(AdEvent::RewardedRewardReceived), 1u);
    EXPECT_EQ(ads->registry.PersistentCount(AdEvent::RewardedFailed), 1u);
    // One listener for each of the three events and no others. Later tests compare with this 3 to
    // show that requests leave nothing behind in the registry.
    EXPECT_EQ(ads->ListenerCount(), 3u);
    EXPECT_THAT(ads->calls,
                ElementsAre("PrepareInterstitial INTERSTITIAL", "PrepareRewardedVideo REWARDED_VID"));

    // Both still loading a minute later: nothing is asked again; once loaded neither is either.
    ads->calls.clear();
    // The round is due at 60 s. Stopping at 59.5 s and going on to 60.5 s leaves half a second on
    // either side, so rounding in the summed frame times cannot decide the result.
    StepSeconds(59.5f);
    EXPECT_THAT(ads->calls, IsEmpty());
    StepSeconds(1.0f);
    EXPECT_THAT(ads->calls, IsEmpty()) << "both loads are still under way";
    // With both slots neither loaded nor loading, the round at about 120 s has to ask for both
    // again.
    ads->interstitial = {};
    ads->rewarded = {};
    StepSeconds(60.0f);
    EXPECT_THAT(ads->calls,
                ElementsAre("PrepareInterstitial INTERSTITIAL", "PrepareRewardedVideo REWARDED_VID"));

    // Paused time holds the loop.
    ads->calls.clear();
    ads->interstitial = {};
    ads->rewarded = {};
    // 120 s of stepping would otherwise cover two rounds, and both slots are empty, so a call
    // would be recorded if the loop used unscaled time.
    Engine::Time::timeScale(0.0f);
    // The time scale is global engine state; the guard puts it back even if the test is left
    // early, so that later tests do not run with time stopped.
    const auto restore = Base::ScopeGuard([] { Engine::Time::timeScale(1.0f); });
    StepSeconds(120.0f);
    EXPECT_THAT(ads->calls, IsEmpty());

    // Destroy takes the listeners back; the loop goes on.
    manager->Destroy();
    EXPECT_EQ(ads->ListenerCount(), 0u);
    Engine::Time::timeScale(1.0f);
    // About 120.5 s of scaled time have passed, so 61 s more reach the round at 180 s but not the
    // one at 240 s, which gives exactly one request.
    StepSeconds(61.0f);
    EXPECT_EQ(ads->CallsStartingWith("PrepareInterstitial"), 1u);
}

TEST_F(AdManagerTest, ThePacedInterstitialFollowsItsRules) {
    struct Row {
        const char* name;
        std::string config;  // "" for no "ads_cfg"
        bool loaded;
        double elapsed;  // seconds on the local clock since Initialize
        bool loading = false;
        std::vector<std::string> calls;
    };
    // The rows show the order of the checks. A disabled or missing configuration stops everything,
    // even the prepare; next, an ad that is not loaded is prepared unless one is already loading;
    // only a loaded ad is held against the interval. The comparison is strict: at 90.0 s nothing
    // shows, at 90.001 s, one millisecond later, it does. A negative elapsed time counts as too
    // early.
    const std::vector<Row> rows = {
        {"disabled, even when nothing is loaded", AdsConfig(false, 90.0f), false, 500.0, false, {}},
        {"disabled with one loaded", AdsConfig(false, 90.0f), true, 500.0, false, {}},
        {"no configuration", "", true, 500.0, false, {}},
        {"nothing loaded prepares one",
         AdsConfig(true, 90.0f),
         false,
         500.0,
         false,
         {"PrepareInterstitial INTERSTITIAL"}},
        {"nothing loaded, one loading", AdsConfig(true, 90.0f), false, 500.0, true, {}},
        {"within the interval", AdsConfig(true, 90.0f), true, 30.0, false, {}},
        {"exactly at the interval", AdsConfig(true, 90.0f), true, 90.0, false, {}},
        {"just past the interval",
         AdsConfig(true, 90.0f),
         true,
         90.001,
         false,
         {"ShowInterstitial INTERSTITIAL reload"}},
        {"clock set back", AdsConfig(true, 90.0f), true, -3600.0, false, {}},
        {"no interval", AdsConfig(true, 0.0f), true, 0.001, false, {"ShowInterstitial INTERSTITIAL reload"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The framework has already run SetUp once, so each row tears down first; the last SetUp
        // is matched by the framework's own TearDown.
        TearDown();
        SetUp();
        Boot(row.config);
        // The slot state has to be set after Boot, which resets it.
        ads->interstitial.loaded = row.loaded;
        ads->interstitial.loading = row.loading;
        Advance(row.elapsed);
        manager->ShowInterstitialWithRules();
        EXPECT_THAT(ads->calls, ::testing::ElementsAreArray(row.calls));
        if (row.config.empty()) {
            EXPECT_THAT(Lines(Engine::LogType::Error),
                        ::testing::Contains("There is no config entity for id ads_cfg!"));
        }
    }
}

TEST_F(AdManagerTest, AShowRestartsTheIntervalAndAPrepareDoesNot) {
    Boot(AdsConfig(true, 90.0f));
    Advance(100.0);
    manager->ShowInterstitialWithRules();  // nothing loaded: prepared, clock untouched
    ASSERT_THAT(ads->calls, ElementsAre("PrepareInterstitial INTERSTITIAL"));
    ads->FinishInterstitialLoad();
    // The local clock has not moved since the prepare. Had the prepare restarted the interval, 0 s
    // would count here and nothing would show.
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 1u) << "100 s since the start count";

    // The slot is filled by hand so that only the interval decides. The next two calls come 90 s
    // and 90.5 s after the show; the first is exactly at the limit and does not pass.
    ads->interstitial.loaded = true;
    Advance(90.0);
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 1u) << "90 s since the last show are not enough";
    Advance(0.5);
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 2u);

    // A clock set back: no show until the interval has passed on the new clock.
    ads->interstitial.loaded = true;
    Advance(-1000.0);
    manager->ShowInterstitialWithRules();
    // The net move since the last show is -1000 + 1090 = 90 s, which is again not past the
    // interval. The call made at -1000 s did not move the mark, or 1090 s would count here and a
    // show would follow.
    Advance(1000.0 + 90.0);
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 2u);
    Advance(0.1);
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 3u);
}

TEST_F(AdManagerTest, AThrowingShowIsLoggedAndStillRestartsTheInterval) {
    Boot(AdsConfig(true, 10.0f));
    ads->interstitial.loaded = true;
    ads->throwOnShow = true;
    Advance(11.0);
    // The exception of the ad service must not reach the game; it ends up as one error line with
    // its message behind a prefix.
    EXPECT_NO_THROW(manager->ShowInterstitialWithRules());
    EXPECT_THAT(Lines(Engine::LogType::Error), ElementsAre("INTERSTITIAL ERROR: the network went away"));
    // Only 5 s have passed since the failed attempt, less than the 10 s interval. Counted from
    // Initialize it would be 16 s, so this shows that the mark moved although the show threw.
    Advance(5.0);
    manager->ShowInterstitialWithRules();
    EXPECT_EQ(ads->CallsStartingWith("ShowInterstitial"), 1u);
}

TEST_F(AdManagerTest, ThePacingWritesItsDebugLinesWhileTheGameDebugSwitchIsOn) {
    Boot(AdsConfig(true, 90.0f));
    ads->interstitial.loaded = true;
    Advance(12.5);
    manager->ShowInterstitialWithRules();
    EXPECT_THAT(Lines(Engine::LogType::Log), IsEmpty());

    Dbg::isLoggable = true;
    // The switch is static, so it would stay on for later tests without the guard.
    const auto off = Base::ScopeGuard([] { Dbg::isLoggable = false; });
    manager->ShowInterstitialWithRules();
    // The elapsed time becomes 12.5 + 90 = 102.5 s, past the 90 s interval, so the second time
    // line is followed by the show line. The time is written even when no show comes of it.
    Advance(90.0);
    manager->ShowInterstitialWithRules();
    EXPECT_THAT(Lines(Engine::LogType::Log),
                ElementsAre("<color=#DC143C>[AdManager] : Normal interstitial time: 12.5</color>",
                            "<color=#DC143C>[AdManager] : Normal interstitial time: 102.5</color>",
                            "<color=#DC143C>[AdManager] : Show normal interstitial</color>"));
}

TEST_F(AdManagerTest, ATimedRewardedRequestSettlesOnceByWhatComesFirst) {
    struct Row {
        const char* name;
        bool readyAtTap;
        float loadsAt;  // seconds after the tap; < 0 for never
        bool fills;
        std::vector<std::string> expected;  // with frames (the tap is at frame 0)
    };
    // At 60 frames a second a load at 3 s lands on frame 180 and the 8 s limit on frame 480. In
    // the last row the video arrives at frame 540, after the request has already failed, so no
    // further callback is expected.
    const std::vector<Row> rows = {
        {"ready at the tap", true, -1.0f, true, {"start@0", "success@0"}},
        {"loads at 3 s", false, 3.0f, true, {"start@180", "success@180"}},
        {"fails to load at 2 s", false, 2.0f, false, {"fail@120"}},
        {"nothing within 8 s", false, -1.0f, true, {"fail@480"}},
        {"loads at 9 s, after the limit", false, 9.0f, true, {"fail@480"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TearDown();
        SetUp();
        events.clear();
        frame = 0;
        Boot();
        ads->rewarded.loaded = row.readyAtTap;
        const std::size_t listeners = ads->ListenerCount();
        // A shown video rewards the player twice over; only the first reward counts.
        std::size_t shown = 0;
        // The scripted service records a show but gives no reward by itself, so the test fires it.
        // The count of shows already handled keeps a second call of this helper from rewarding the
        // same video again.
        const auto rewardIfShown = [&] {
            if (ads->CallsStartingWith("ShowRewardedVideo") > shown) {
                ++shown;
                ads->Fire(AdEvent::RewardedRewardReceived);
                ads->Fire(AdEvent::RewardedRewardReceived);
            }
        };
        RequestRewarded();
        if (!row.readyAtTap) {
            EXPECT_THAT(ads->calls, ElementsAre("PrepareRewardedVideo REWARDED_VID"));
        }
        // With a video ready at the tap the show has happened inside the request itself, so its
        // reward is due at frame 0, before any stepping.
        rewardIfShown();
        // A load that never comes gets frame -1, which the counter, starting at 0, cannot reach.
        const int loadFrame = row.loadsAt >= 0.0f ? static_cast<int>(std::lround(row.loadsAt * 60.0f)) : -1;
        // 12 s go past both the 8 s limit and the late load at 9 s, so an event that came too late
        // or twice would be in the list.
        while (frame < 12 * 60) {
            if (frame == loadFrame) {
                ads->FinishRewardedLoad(row.fills);
                rewardIfShown();
            }
            StepFrames(1);
        }
        // The time-limit frame may be one off with the sum of the frame times.
        ASSERT_EQ(events.size(), row.expected.size());
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Each event is a name and a frame joined by @. The name has to match exactly, while
            // the frame may differ by one.
            const auto at = events[i].find('@');
            const auto wantAt = row.expected[i].find('@');
            EXPECT_EQ(events[i].substr(0, at), row.expected[i].substr(0, wantAt));
            EXPECT_NEAR(std::stoi(events[i].substr(at + 1)), std::stoi(row.expected[i].substr(wantAt + 1)),
                        1);
        }
        EXPECT_EQ(ads->ListenerCount(), listeners) << "the ad service's registry does not grow";
        // Searching backwards from position 0 tests for a prefix: one show is expected where the
        // last event is a success, and none where it is a failure.
        EXPECT_EQ(ads->CallsStartingWith("ShowRewardedVideo"),
                  row.expected.back().rfind("success", 0) == 0 ? 1u : 0u)
            << "a video that comes after the limit is not shown";
    }
}

TEST_F(AdManagerTest, AnyLoadSettlesTheRequestAndAVideoGoneByThenShowsNothing) {
    Boot();
    // The request joins the load already under way instead of starting its own, and the event of
    // that load settles it.
    ads->rewarded.loading = true;  // the preload loop's load is under way
    RequestRewarded();
    EXPECT_THAT(ads->calls, IsEmpty()) << "no second load is asked for";
    ads->FinishRewardedLoad(true);
    EXPECT_THAT(events, ElementsAre("start@0"));
    EXPECT_THAT(ads->calls, ElementsAre("ShowRewardedVideo REWARDED_VID reload"));
    ads->Fire(AdEvent::RewardedRewardReceived);
    EXPECT_THAT(events, ElementsAre("start@0", "success@0"));

    // Loaded event, but the video has gone by the time the pacing asks for it: it only prepares.
    events.clear();
    ads->calls.clear();
    RequestRewarded();
    ads->rewarded.loading = true;
    // The event is fired by hand while the slot is still loading, so the show that follows finds
    // nothing to play. The start callback has already run by then and cannot be taken back.
    ads->Fire(AdEvent::RewardedLoaded);
    EXPECT_THAT(events, ElementsAre("start@0"));
    EXPECT_THAT(ads->calls, ElementsAre("PrepareRewardedVideo REWARDED_VID"));
    // 10 s pass the 8 s limit, then a load, a failed load and a reward follow. The request was
    // settled by the first loaded event, so none of them may reach its callbacks.
    StepSeconds(10.0f);
    ads->FinishRewardedLoad(true);
    ads->FinishRewardedLoad(false);
    ads->Fire(AdEvent::RewardedRewardReceived);
    EXPECT_THAT(events, ElementsAre("start@0")) << "neither success nor failure follows";
    EXPECT_EQ(ads->ListenerCount(), 3u);
}

TEST_F(AdManagerTest, TwoPendingRequestsSettleEachOnce) {
    Boot();
    std::vector<std::string> first;
    std::vector<std::string> second;
    // The first request runs out at 2 s. The second is made at 1 s with a limit of 8 s, so it
    // lasts until 9 s. Each keeps its own timer although both wait for the same load.
    manager->ShowRewardedVideoWithTimeLimit([&] { first.push_back("success"); },
                                            [&] { first.push_back("fail"); },
                                            [&] { first.push_back("start"); }, 2.0f);
    StepSeconds(1.0f);
    manager->ShowRewardedVideoWithTimeLimit([&] { second.push_back("success"); },
                                            [&] { second.push_back("fail"); },
                                            [&] { second.push_back("start"); }, 8.0f);
    // The time is now 2.5 s: past the first limit, well before the second.
    StepSeconds(1.5f);
    EXPECT_THAT(first, ElementsAre("fail")) << "at its own limit";
    EXPECT_THAT(second, IsEmpty());
    // The failed load settles the second request early and must not fail the first again. The 10 s
    // that follow pass the second request's own limit, which must not add another failure.
    ads->FinishRewardedLoad(false);
    StepSeconds(10.0f);
    EXPECT_THAT(first, ElementsAre("fail"));
    EXPECT_THAT(second, ElementsAre("fail"));
}

// The video of the first request is refused within its show: the failure settles the second
// request, and the loaded event that is still being dispatched does not settle it again.
TEST_F(AdManagerTest, AFailureRaisedInsideTheShowSettlesTheOtherRequestOnce) {
    Boot();
    std::vector<std::string> first;
    std::vector<std::string> second;
    manager->ShowRewardedVideoWithTimeLimit([&] { first.push_back("success"); },
                                            [&] { first.push_back("fail"); },
                                            [&] { first.push_back("start"); }, 8.0f);
    manager->ShowRewardedVideoWithTimeLimit([&] { second.push_back("success"); },
                                            [&] { second.push_back("fail"); },
                                            [&] { second.push_back("start"); }, 8.0f);
    // The service now turns the show down with a failure event, raised while the loaded event is
    // still being handled.
    ads->refuseShowRewarded = true;
    ads->FinishRewardedLoad(true);
    // The first request is settled by its start before the video is asked for, so the failure
    // raised inside that show is not reported to it as well. It ends with a start and neither a
    // success nor a failure.
    EXPECT_THAT(first, ElementsAre("start"));
    EXPECT_THAT(second, ElementsAre("fail"));
    StepSeconds(10.0f);
    EXPECT_THAT(first, ElementsAre("start"));
    EXPECT_THAT(second, ElementsAre("fail"));
    EXPECT_EQ(ads->ListenerCount(), 3u);
}

TEST_F(AdManagerTest, ARewardedVideoThatIsNotReadyIsPreparedAndItsCallbackDropped) {
    Boot();
    int rewards = 0;
    // Unlike the timed request, this call does not wait: with nothing loaded it asks for a load
    // and forgets the callback, so the load and the reward that follow give the player nothing.
    manager->ShowRewardedVideo([&] { ++rewards; });
    EXPECT_THAT(ads->calls, ElementsAre("PrepareRewardedVideo REWARDED_VID"));
    ads->FinishRewardedLoad(true);
    ads->Fire(AdEvent::RewardedRewardReceived);
    EXPECT_EQ(rewards, 0);

    // This time a video is loaded, so the callback is kept for its reward. It is used up by the
    // first reward event, and the second one finds nothing to call.
    manager->ShowRewardedVideo([&] { ++rewards; });
    ads->Fire(AdEvent::RewardedRewardReceived);
    ads->Fire(AdEvent::RewardedRewardReceived);
    EXPECT_EQ(rewards, 1);
    EXPECT_THAT(ads->calls,
                ElementsAre("PrepareRewardedVideo REWARDED_VID", "ShowRewardedVideo REWARDED_VID reload"));
}

TEST_F(AdManagerTest, TheBannerIsPlacedAtTheBottomCentreWhenShown) {
    Boot();
    manager->ShowBanner();
    EXPECT_TRUE(manager->IsBannerShown());
    manager->HideBanner();
    EXPECT_FALSE(manager->IsBannerShown());
    // The position is sent before the banner is shown, and hiding it sends no position.
    EXPECT_THAT(ads->calls, ElementsAre("SetBannerPosition 5", "ShowBanner", "HideBanner"));
}

TEST_F(AdManagerTest, ARewardedFailureIsWrittenToThePlainLog) {
    Boot();
    // No request is pending here; the standing listener from Initialize writes the line, and it
    // does so without the debug switch being turned on.
    ads->FinishRewardedLoad(false);
    EXPECT_THAT(Lines(Engine::LogType::Log), ElementsAre(">>>>>> Rewarded failed"));
}

TEST_F(AdManagerTest, WithoutAnAdServiceEveryCallIsQuietAndTheRewardedVideoFailsAtOnce) {
    // Ads are enabled in this configuration, so that setting is not what keeps the calls quiet.
    Boot(AdsConfig(true, 0.0f), false);
    int failures = 0;
    int others = 0;
    // Null callbacks have to be accepted too. The 70 s of stepping pass the 8 s limit and the
    // preload round at 60 s, so a leftover timer would show up as a second failure in the count
    // checked below.
    EXPECT_NO_THROW({
        manager->ShowBanner();
        manager->HideBanner();
        manager->ShowInterstitialWithRules();
        manager->ShowInterstitial();
        manager->PrepareInterstitial();
        manager->PrepareRewardedVideo();
        manager->ShowRewardedVideo([&] { ++others; });
        manager->ShowRewardedVideoWithTimeLimit([&] { ++others; }, [&] { ++failures; }, [&] { ++others; },
                                                8.0f);
        EXPECT_EQ(failures, 1) << "at once";
        manager->ShowRewardedVideoWithTimeLimit(nullptr, nullptr, nullptr, 8.0f);
        StepSeconds(70.0f);
        manager->Destroy();
    });
    EXPECT_FALSE(manager->IsBannerShown());
    EXPECT_FALSE(manager->CanShowInterstitial());
    EXPECT_FALSE(manager->CanShowRewardedVideo());
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(others, 0);
    // The comparison adds 0 or 1 for each line. Many calls look for the service, yet the warning
    // may appear only once.
    std::size_t said = 0;
    for (const std::string& line : Lines(Engine::LogType::Warning)) {
        said += line.find("No ad service is registered") != std::string::npos;
    }
    EXPECT_EQ(said, 1u) << "said once";
}

// A pacing that goes away without Destroy leaves listeners and tasks behind that do nothing.
TEST_F(AdManagerTest, TheTasksAndListenersOutliveThePacingHarmlessly) {
    Boot();
    std::vector<std::string> gone;
    // This second pacing is not registered with the locator, but it listens to the same scripted
    // service as the first.
    auto other = std::make_shared<AdManager>();
    other->Initialize();
    other->ShowRewardedVideoWithTimeLimit([&] { gone.push_back("success"); }, [&] { gone.push_back("fail"); },
                                          [&] { gone.push_back("start"); }, 1.0f);
    other->ShowRewardedVideo([&] { gone.push_back("reward"); });
    // The reference is dropped while the timed request is still pending, so its 1 s limit, its
    // listeners and the preload loop all come due after the object is gone.
    other.reset();
    // Emptying the slots lets the surviving pacing ask for an interstitial at its 60 s round. The
    // 70 s below cover that round and the dropped request's limit, but not the next round at 120
    // s.
    ads->calls.clear();
    ads->interstitial = {};
    ads->rewarded = {};
    EXPECT_NO_THROW({
        StepSeconds(70.0f);
        ads->FinishRewardedLoad(true);
        ads->Fire(AdEvent::RewardedRewardReceived);
        ads->FinishRewardedLoad(false);
    });
    EXPECT_THAT(gone, IsEmpty());
    EXPECT_EQ(ads->CallsStartingWith("PrepareInterstitial"), 1u) << "only the live pacing's loop is left";
}

// 10,000 frames of random ad behaviour (fill or not, load latency beyond the limit, expiry, a
// video that fails to play, rewards given twice) under the game's calls at random: every timed
// request settles exactly once and no later than its limit, each reward reaches its request at
// most once and only after its video started, and the ad service's registry keeps its three
// listeners.
TEST_F(AdManagerTest, ARandomRunSettlesEveryTimedRequestOnce) {
    for (std::uint32_t seed : {1u, 7u, 2024u}) {
        SCOPED_TRACE(seed);
        TearDown();
        SetUp();
        frame = 0;
        Boot(AdsConfig(true, 20.0f));
        std::mt19937 random(seed);
        // The engine is the same everywhere, but the standard leaves the algorithms of the
        // distributions open, so a seed repeats a run only with the same standard library.
        const auto chance = [&random](double p) { return std::bernoulli_distribution(p)(random); };
        const auto between = [&random](int lo, int hi) {
            return std::uniform_int_distribution<int>(lo, hi)(random);
        };

        // settledAt stays -1 until the start or the failure arrives. A success is counted apart,
        // because the reward comes only after the video has played.
        struct Request {
            int armedAt = 0;
            int settledAt = -1;
            int starts = 0;
            int fails = 0;
            int successes = 0;
        };
        std::vector<std::shared_ptr<Request>> requests;
        // In these schedule variables -1 means that nothing is planned. The frame counter never
        // equals it, so the comparisons below need no extra check.
        int rewardedLoadEnds = -1;
        bool rewardedFills = false;
        int interstitialLoadEnds = -1;
        int showEnds = -1;
        std::size_t shows = 0;
        bool boosterBusy = false;
        constexpr float kLimit = 8.0f;

        const auto request = [&] {
            auto r = std::make_shared<Request>();
            r->armedAt = frame;
            requests.push_back(r);
            // The flag has to be set before the pacing is called. With a video ready the start
            // callback runs inside the call and clears it; set afterwards, it would stay true and
            // no further request would be made.
            boosterBusy = true;
            const auto settle = [this, r, &boosterBusy] {
                if (r->settledAt < 0) {
                    r->settledAt = frame;
                }
                boosterBusy = false;
            };
            // The callbacks share ownership of the record, so they can write to it whenever they
            // run.
            manager->ShowRewardedVideoWithTimeLimit([r] { ++r->successes; },
                                                    [r, settle] {
                                                        ++r->fails;
                                                        settle();
                                                    },
                                                    [r, settle] {
                                                        ++r->starts;
                                                        settle();
                                                    },
                                                    kLimit);
        };

        while (frame < 10000) {
            // The ad network.
            if (ads->rewarded.loading && rewardedLoadEnds < 0) {
                // A load takes up to 700 frames, about 11.7 s, so some end after the 8 s limit of
                // 480 frames. The end is at least one frame ahead and the counter rises by one
                // each pass, so the equality test below cannot miss it.
                rewardedLoadEnds = frame + between(1, 700);
                rewardedFills = chance(0.7);
            }
            if (frame == rewardedLoadEnds) {
                rewardedLoadEnds = -1;
                ads->FinishRewardedLoad(rewardedFills);
            }
            if (ads->interstitial.loading && interstitialLoadEnds < 0) {
                interstitialLoadEnds = frame + between(1, 300);
            }
            if (frame == interstitialLoadEnds) {
                interstitialLoadEnds = -1;
                ads->FinishInterstitialLoad();
            }
            if (ads->rewarded.loaded && chance(1.0 / 900.0)) {
                // The slot is emptied before the event, so that listeners already find the video
                // gone.
                ads->rewarded.loaded = false;
                ads->Fire(AdEvent::RewardedExpired);
            }
            // A show is noticed by the growing count of recorded calls. The video then runs for 30
            // to 300 frames, half a second to 5 s.
            if (ads->CallsStartingWith("ShowRewardedVideo") > shows) {
                shows = ads->CallsStartingWith("ShowRewardedVideo");
                ads->Fire(AdEvent::RewardedShown);
                showEnds = frame + between(30, 300);
            }
            if (frame == showEnds) {
                showEnds = -1;
                // One video in five fails to play and gives no reward. The others reward once or
                // twice, which puts the limit of one success per request to the test.
                if (chance(0.2)) {
                    ads->Fire(AdEvent::RewardedFailedToPlay);
                } else {
                    for (int i = between(1, 2); i > 0; --i) {
                        ads->Fire(AdEvent::RewardedRewardReceived);
                    }
                    ads->Fire(AdEvent::RewardedDismissed);
                }
                ads->rewarded.loading = true;  // reloaded after dismissal
            }
            // The game.
            if (chance(1.0 / 240.0)) {
                manager->ShowInterstitialWithRules();
            }
            if (chance(1.0 / 400.0)) {
                chance(0.5) ? manager->ShowBanner() : manager->HideBanner();
            }
            // Only one timed request is open at a time; when none is, a new one follows after 150
            // frames, or 2.5 s, on average.
            if (!boosterBusy && chance(1.0 / 150.0)) {
                request();
            }
            StepFrames(1);
            // Advance rounds to whole milliseconds, so a frame counts as 17 ms on the local clock.
            // It gains a little on engine time: 10,000 frames are 170 s here and about 166.7 s
            // there.
            Advance(1.0 / 60.0);
        }
        // 9 s are longer than the 8 s limit, so a request made in the last frames is settled
        // before the records are checked.
        StepSeconds(kLimit + 1.0f);

        // Enough requests have to be made, and below both outcomes have to occur, or the checks
        // for each request would prove little.
        ASSERT_GT(requests.size(), 20u);
        int byLoad = 0;
        int byFailure = 0;
        for (const auto& r : requests) {
            EXPECT_EQ(r->starts + r->fails, 1) << "armed at frame " << r->armedAt;
            EXPECT_LE(r->successes, 1);
            EXPECT_LE(r->successes, r->starts);
            // The limit is 480 frames, with one more allowed for rounding in the summed frame
            // times. A request met by a ready video settles with a difference of 0.
            EXPECT_LE(r->settledAt - r->armedAt, static_cast<int>(kLimit * 60.0f) + 1);
            byLoad += r->starts;
            byFailure += r->fails;
        }
        EXPECT_GT(byLoad, 0);
        EXPECT_GT(byFailure, 0);
        EXPECT_EQ(ads->ListenerCount(), 3u);
        EXPECT_GT(ads->CallsStartingWith("ShowInterstitial INTERSTITIAL"), 0u);
    }
}

TEST(AdManagerText, AnEventRecordAsDebugText) {
    namespace Ads = AdPacingTest::Ads;
    auto unit = std::make_shared<const Ads::AdUnitInfo>(Ads::AdDeviceType::Mobile, "REWARDED_VID", "abc",
                                                        Ads::AdType::RewardedVideo);
    AdEventData::NetworkDataMap data;
    // The two entries are added in an order that is not alphabetical, so the text also shows that
    // they are written as inserted. Nothing separates one entry from the next, hence 1.5count.
    data.insert_or_assign("ecpm", Base::Value(std::string("1.5")));
    data.insert_or_assign("count", Base::Value(std::int64_t{3}));
    EXPECT_EQ(AdManager::LogAdEventData(AdEventData(unit, "net", data)),
              "Corvane.Framework.Services.Advertising.AdUnitInfo; net\necpm: 1.5count: 3");
    // An empty record leaves out the unit, the network and the entries but keeps the separator and
    // the line break.
    EXPECT_EQ(AdManager::LogAdEventData(AdEventData()), "; \n");
}

}  // namespace
