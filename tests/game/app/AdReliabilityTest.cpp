// The game's ad calls through this build's real ad stack (the ad provider slot's mediation service
// over the platform's simulated SDK, and the real ad pacing) when the ads break: the service
// failing at start, an SDK that never answers, an SDK failing every load, and a long run of random
// scripts and random calls.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "base/DateTime.h"
#include "framework/ads/AdEvent.h"
#include "framework/ads/AdUnitInfo.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/mediation/MediationAdService.h"
#include "framework/mediation/Sdk/MediationSdkPlatform.h"
#include "game/app/Services/GameServiceSlots.h"
#include "game/app/Services/MediationAdConfig.h"
#include "game/menus/ClearColorRewardedPopup.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/Services/AdManager.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/game/rules/Systems/CraftedGame.h"

namespace {

namespace Ads = Corvane::Framework::Services::Advertising;
namespace Mediation = Corvane::Framework::Services::Advertising::Mediation;
using Corvane::Framework::Core::Context::Context;
using Corvane::Framework::Core::Services::Base::ServiceLocator;
using CraftedGame::Piece;
using CraftedGame::RunningGame;
using Mediation::AdUnitScript;
using Mediation::SimulatedMediationSdk;

const Piece kTwo{"piece_2", {1, 2}};
const std::vector<IntVector2> kOneCell{{4, 4}};

// The ad units of the game's table of one format, phone and tablet.
std::vector<std::string> UnitsOf(Ads::AdType type) {
    std::vector<std::string> ids;
    for (const Ads::AdUnitInfo& unit : MediationAdConfig::IDs()) {
        if (unit.AdType() == type) {
            ids.push_back(unit.AdUnitId());
        }
    }
    return ids;
}

// Every listener the ad service holds, of every event.
std::size_t ListenerCount(const Ads::AdListenerRegistry& registry) {
    std::size_t n = 0;
    for (std::int32_t e = 0; e < Ads::AdEventCount; ++e) {
        n += registry.PersistentCount(static_cast<Ads::AdEvent>(e)) +
             registry.OneShotCount(static_cast<Ads::AdEvent>(e));
    }
    return n;
}

std::size_t CountCalls(const std::vector<AnalyticsGameUtils::Call>& calls,
                       const AnalyticsGameUtils::Call& call) {
    return static_cast<std::size_t>(std::count(calls.begin(), calls.end(), call));
}

// A running game whose ad stack is this build's: the default ad provider slot (the mediation
// service over the platform's simulated SDK, scripted by the test) and the real ad pacing.
class RealAdsGame : public RunningGame {
public:
    RealAdsGame() {
        harness.slots().AdProvider = GameServiceSlots::Default().AdProvider;
        harness.slots().AdManager = GameServiceSlots::Default().AdManager;
        sdk = Mediation::MediationSdkPlatform::Simulated();
    }

    std::shared_ptr<SimulatedMediationSdk> sdk;
};

enum class Breakage { NoAdsContext, SdkNeverAnswers, EveryLoadFails };

// Takes "AdsContext" out of the framework's configuration store for the ad service's start alone:
// the store is emptied once the theme data service (the one loaded just before the ad service) has
// started, and everything comes back once the ad pacing (loaded just after it) has. Start-up fills
// the store before any service exists and offers no way to leave one context out.
class AdsContextHidden {
public:
    AdsContextHidden() {
        ServiceLocator::Instance().GetServiceAsync<ThemeDataService>([this](const auto&) {
            saved_ = std::move(Context::GetInstance());
            Context::GetInstance() = Context();
        });
        ServiceLocator::Instance().GetServiceAsync<AdManager>([this](const auto&) {
            if (saved_) {
                Context::GetInstance() = std::move(*saved_);
                saved_.reset();
            }
        });
    }
    AdsContextHidden(const AdsContextHidden&) = delete;
    AdsContextHidden& operator=(const AdsContextHidden&) = delete;

private:
    std::optional<Context> saved_;
};

// The start, a game over (the board check's paced interstitial), a retry as the pause menu makes
// it and the booster popup's rewarded video (8 s limit), with the ads broken each way: the game
// goes on without an exception, and the booster's onFail (its "fail_to_fill") comes once, at the
// failure or at the limit.
TEST(AdReliabilityTest, WithTheAdsBrokenTheGamePlaysOnAndTheBoosterFailsAtTheFailureOrTheLimit) {
    constexpr float kLoadLatency = 2.0f;
    struct Row {
        Breakage breakage;
        const char* name;
        // Frames from the tap to the booster's failure.
        int failFrames;
    };
    const Row rows[] = {
        {Breakage::NoAdsContext, "no AdsContext", 0},
        {Breakage::SdkNeverAnswers, "an SDK that never answers",
         static_cast<int>(Corvane::MenuSystem::ClearColorRewardedPopup::kVideoTimeLimit * 60)},
        {Breakage::EveryLoadFails, "an SDK failing every load", static_cast<int>(kLoadLatency * 60)},
    };
    const AnalyticsGameUtils::Call failToFill{"SendRewardedEvent", {"destroy_block", "fail_to_fill"}};
    const AnalyticsGameUtils::Call success{"SendRewardedEvent", {"destroy_block", "success"}};

    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        RealAdsGame game;
        std::optional<AdsContextHidden> hidden;
        switch (row.breakage) {
            case Breakage::NoAdsContext:
                hidden.emplace();
                break;
            case Breakage::SdkNeverAnswers:
                game.sdk->InitializationLatency(std::nullopt);
                break;
            case Breakage::EveryLoadFails: {
                AdUnitScript failing;
                failing.loadError = "No fill";
                failing.loadLatency = kLoadLatency;
                game.sdk->DefaultScript(failing);
                break;
            }
        }

        ASSERT_NO_THROW(ASSERT_TRUE(game.Start())) << "the start";
        ASSERT_TRUE(GameServices::Has<AdManager>());
        const auto service =
            std::dynamic_pointer_cast<Ads::MediationAdService>(GameServices::Find<IAdvertisingService>());
        if (row.breakage == Breakage::NoAdsContext) {
            EXPECT_EQ(service, nullptr) << "the ad service failed to start and is not registered";
            EXPECT_THAT(game.harness.log().Lines(Engine::LogType::Error),
                        ::testing::Contains(::testing::HasSubstr("AdsContext context is NOT initialized")));
            EXPECT_EQ(game.sdk->CountCalls("InitializeSdk"), 0u);
            EXPECT_TRUE(Context::GetInstance().HasContext("AdsContext")) << "the store is back";
        } else {
            ASSERT_NE(service, nullptr);
            EXPECT_EQ(service->SdkReady(), row.breakage != Breakage::SdkNeverAnswers);
        }

        // A game over.
        ASSERT_NO_THROW({
            game.FillBoardExcept(kOneCell);
            game.SetTray({kTwo, kTwo, kTwo});
            game.harness.Step();
            BoardUtils::AddCheckBoardCommand(game.game());
            game.harness.Step();
        });
        EXPECT_TRUE(game.session().isGameEnded) << "the game is over";

        // A retry, as the pause menu makes it.
        ASSERT_NO_THROW({
            IMain::Instance()->Restart();
            AdPacing::ShowInterstitialWithRules();
            game.harness.Step(3);
            game.harness.menuManager()->Close(Menus::FailedPopup);
            ASSERT_TRUE(game.Settle());
        });

        // The booster: its popup, and a tap on its rewarded button.
        auto* popup = game.harness.menuManager()->Get<Corvane::MenuSystem::ClearColorRewardedPopup>();
        game.harness.menuManager()->Present(Menus::ClearColorRewardedPopup, false);
        ASSERT_TRUE(game.harness.StepUntil(
            [&] { return popup->gameObject()->activeInHierarchy() && popup->rewardedButton->interactable(); },
            120))
            << "the booster popup is up";
        game.harness.Step(2);  // its Start has run: the button takes presses
        if (service && service->SdkReady()) {
            // The preload's load has ended, so that the tap asks for a load of its own.
            ASSERT_TRUE(game.harness.StepUntil(
                [&] { return !service->IsRewardedVideoLoading(AdManager::RewardedVideoId); }, 5 * 60));
        }
        const std::size_t requestsBefore = game.sdk->CountCalls("RequestRewardedVideo");
        const std::int64_t tap = game.harness.frame();
        ASSERT_NO_THROW(popup->rewardedButton->onClick().Invoke());
        ASSERT_TRUE(game.harness.StepUntil(
            [&] { return CountCalls(game.harness.AnalyticsCalls(), failToFill) > 0; }, 10 * 60))
            << "the booster failed";
        const std::int64_t failedAfter = game.harness.frame() - tap;
        EXPECT_GE(failedAfter, row.failFrames - 1);
        EXPECT_LE(failedAfter, row.failFrames + 2);
        if (row.breakage == Breakage::EveryLoadFails) {
            EXPECT_EQ(game.sdk->CountCalls("RequestRewardedVideo"), requestsBefore + 1)
                << "the tap's own load failed";
        }

        // Nothing more comes of it.
        EXPECT_NO_THROW(game.harness.Step(10 * 60));
        EXPECT_EQ(CountCalls(game.harness.AnalyticsCalls(), failToFill), 1u);
        EXPECT_EQ(CountCalls(game.harness.AnalyticsCalls(), success), 0u);
        EXPECT_FALSE(game.sdk->Showing().has_value());
        EXPECT_THAT(game.harness.log().Lines(Engine::LogType::Exception), ::testing::IsEmpty())
            << "no exception reached the engine";
    }
}

// What became of one timed rewarded request.
struct TimedRequest {
    std::int64_t askedAt = 0;
    int limitFrames = 0;
    int starts = 0;
    int fails = 0;
    int successes = 0;
    std::int64_t settledAt = -1;
};

// The long run: every few frames the scripts of the ad units change at random (fill or an error,
// latency, expiry, failure to play, show duration) and the game's ad calls come at random (the
// paced interstitial, the timed rewarded video, the banner shown and hidden, the player closing an
// ad early). The pacing's clock runs ten times faster than the frames so that interstitials come
// often. Every timed request settles exactly once (onVideoStart or onFail), within its limit, each
// reward callback fires at most once, and the ad service's listeners do not grow.
TEST(AdReliabilityTest, RandomScriptsAndCallsSettleEveryTimedRequestOnceAndLeaveNoListenersBehind) {
    constexpr int kFrames = 10000;
    for (const std::uint32_t seed : {11u, 29u, 4242u}) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto chance = [&random](double p) {
            return std::uniform_real_distribution<double>(0.0, 1.0)(random) < p;
        };
        auto uniform = [&random](float a, float b) {
            return std::uniform_real_distribution<float>(a, b)(random);
        };

        RealAdsGame game;
        GameTestSupport::GameHarness* harness = &game.harness;
        game.harness.slots().AdManager = [harness] {
            return std::make_shared<AdManager>([harness] {
                return Base::DateTime::FromUnixMilliseconds(1'700'000'000'000 + harness->frame() * 1000 / 6);
            });
        };
        ASSERT_TRUE(game.Start());
        const auto service =
            std::dynamic_pointer_cast<Ads::MediationAdService>(GameServices::Find<IAdvertisingService>());
        ASSERT_NE(service, nullptr);
        const std::shared_ptr<AdManager> pacing = GameServices::AdManager();
        ASSERT_NE(pacing, nullptr);
        ASSERT_TRUE(service->SdkReady());
        const std::size_t listeners = ListenerCount(service->Listeners());

        const Ads::AdType formats[] = {Ads::AdType::Banner, Ads::AdType::Interstitial,
                                       Ads::AdType::RewardedVideo};
        auto scramble = [&](Ads::AdType type) {
            AdUnitScript script;
            if (chance(0.35)) {
                script.loadError = "No fill";
            }
            script.loadLatency = uniform(0.0f, 4.0f);
            if (chance(0.4)) {
                script.expiresAfter = uniform(0.0f, 6.0f);
            }
            script.showDuration = uniform(0.2f, 4.0f);
            if (chance(0.2)) {
                script.playError = "Failed to play";
            }
            for (const std::string& id : UnitsOf(type)) {
                game.sdk->Script(id, script);
            }
        };
        for (Ads::AdType type : formats) {
            scramble(type);
        }

        std::vector<std::shared_ptr<TimedRequest>> requests;
        auto ask = [&] {
            auto request = std::make_shared<TimedRequest>();
            const float limits[] = {0.5f, 3.0f, 8.0f};
            const float limit = limits[std::uniform_int_distribution<int>(0, 2)(random)];
            request->askedAt = game.harness.frame();
            request->limitFrames = static_cast<int>(limit * 60.0f);
            requests.push_back(request);
            auto settle = [&game, request] {
                if (request->settledAt < 0) {
                    request->settledAt = game.harness.frame();
                }
            };
            pacing->ShowRewardedVideoWithTimeLimit([request] { ++request->successes; },
                                                   [request, settle] {
                                                       ++request->fails;
                                                       settle();
                                                   },
                                                   [request, settle] {
                                                       ++request->starts;
                                                       settle();
                                                   },
                                                   limit);
        };

        for (int frame = 0; frame < kFrames; ++frame) {
            if (chance(0.01)) {
                scramble(formats[std::uniform_int_distribution<int>(0, 2)(random)]);
            }
            // The calls stop two limits before the end, so that every request has settled by then.
            if (frame < kFrames - 2 * 8 * 60) {
                if (chance(0.004)) {
                    pacing->ShowInterstitialWithRules();
                }
                if (chance(0.004)) {
                    ask();
                }
                if (chance(0.003)) {
                    pacing->ShowBanner();
                }
                if (chance(0.003)) {
                    pacing->HideBanner();
                }
            }
            if (chance(0.003)) {
                if (const std::optional<std::string> showing = game.sdk->Showing()) {
                    (void)game.sdk->CloseShow(*showing);
                }
            }
            game.harness.Step();
        }

        ASSERT_FALSE(requests.empty());
        for (std::size_t i = 0; i < requests.size(); ++i) {
            const TimedRequest& r = *requests[i];
            SCOPED_TRACE("request " + std::to_string(i) + " asked at frame " + std::to_string(r.askedAt));
            EXPECT_EQ(r.starts + r.fails, 1) << "settled exactly once";
            EXPECT_LE(r.successes, 1) << "the reward callback fired at most once";
            EXPECT_TRUE(r.successes == 0 || r.starts == 1) << "a reward only after the video started";
            EXPECT_GE(r.settledAt, r.askedAt);
            EXPECT_LE(r.settledAt - r.askedAt, r.limitFrames + 2) << "settled within its limit";
        }
        EXPECT_GT(game.sdk->CountCalls("ShowInterstitialAd"), 0u) << "the run showed interstitials";
        EXPECT_GT(game.sdk->CountCalls("ShowRewardedVideo"), 0u) << "the run showed rewarded videos";
        EXPECT_EQ(ListenerCount(service->Listeners()), listeners)
            << "the ad service's listeners did not grow";
        EXPECT_THAT(game.harness.log().Lines(Engine::LogType::Exception), ::testing::IsEmpty());
    }
}

}  // namespace
