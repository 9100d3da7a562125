// The game's ad calls reaching the real ad pacing, with the ad service missing (it failed to
// start) and with one that fails every load.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/rules/BoardUtils.h"
#include "game/rules/IMain.h"
#include "game/rules/Services/AdManager.h"
#include "game/rules/Services/AdPacing.h"
#include "game/rules/Services/GameServices.h"
#include "tests/game/rules/Services/ScriptedAdService.h"
#include "tests/game/rules/Systems/CraftedGame.h"

namespace {

using CraftedGame::Piece;
using CraftedGame::RunningGame;

// The whole tray is filled with this piece, so one size decides whether a move is left.
const Piece kTwo{"piece_2", {1, 2}};
// The one cell left empty when the board is filled. The tray pieces do not fit it, which is what
// ends the game below.
const std::vector<IntVector2> kOneCell{{4, 4}};

// Adds the result of each search as 0 or 1, so a line that holds the part twice still counts once.
std::size_t LinesWith(const std::vector<std::string>& lines, const std::string& part) {
    std::size_t n = 0;
    for (const std::string& line : lines) {
        n += line.find(part) != std::string::npos;
    }
    return n;
}

// Plays the start, a game over, a retry (as the pause menu makes it) and the booster (as its
// popup calls it); what the booster's callbacks gave, in order.
std::vector<std::string> PlayTheAdPaths(RunningGame& game) {
    EXPECT_TRUE(game.Start());
    game.FillBoardExcept(kOneCell);
    game.SetTray({kTwo, kTwo, kTwo});
    game.harness.Step();
    // The check is queued once the board and tray are in place; the next step carries it out and
    // ends the game.
    BoardUtils::AddCheckBoardCommand(game.game());
    game.harness.Step();
    EXPECT_TRUE(game.session().isGameEnded) << "the game is over";

    IMain::Instance()->Restart();
    AdPacing::ShowInterstitialWithRules();
    game.harness.Step(3);

    // The callbacks hold this local by reference, so the frames that may call them must run before
    // the function returns.
    std::vector<std::string> booster;
    AdPacing::ShowRewardedVideoWithTimeLimit([&] { booster.push_back("success"); },
                                             [&] { booster.push_back("fail"); },
                                             [&] { booster.push_back("start"); }, 8.0f);
    // Marks the point where the call came back: entries before it were made inside the call,
    // entries after it during the frames.
    booster.push_back("returned");
    // At sixty frames a second this is nine seconds, one more than the 8 second limit, so a
    // request still waiting has run out by then.
    game.harness.Step(9 * 60);
    return booster;
}

TEST(AdPacingGameTest, WithoutAnAdServiceTheGamePlaysOnAndTheBoosterFailsAtOnce) {
    RunningGame game;
    // The slots are filled before PlayTheAdPaths, because that function starts the game.
    game.harness.slots().AdManager = [] { return std::make_shared<AdManager>(); };
    game.harness.slots().AdProvider = nullptr;
    std::vector<std::string> booster;
    EXPECT_NO_THROW(booster = PlayTheAdPaths(game));
    EXPECT_TRUE(GameServices::Has<AdManager>());
    EXPECT_FALSE(GameServices::Has<IAdvertisingService>());
    EXPECT_THAT(booster, ::testing::ElementsAre("fail", "returned"));
    // The played path asks for ads several times, yet the warning is logged once.
    EXPECT_EQ(LinesWith(game.harness.log().Lines(Engine::LogType::Warning), "No ad service is registered"),
              1u);
    EXPECT_THAT(game.harness.log().Lines(Engine::LogType::Exception), ::testing::IsEmpty())
        << "no exception reached the engine";
}

TEST(AdPacingGameTest, WithLoadsThatAllFailTheBoosterFailsAtTheFailure) {
    RunningGame game;
    auto ads = std::make_shared<AdPacingTest::ScriptedAdService>();
    game.harness.slots().AdManager = [] { return std::make_shared<AdManager>(); };
    // The slot hands out the same object the test holds, so its call list and flags can be read
    // and set from here.
    game.harness.slots().AdProvider = [ads](const AdProviderOptions&) { return ads; };
    std::vector<std::string> booster;
    EXPECT_NO_THROW(booster = PlayTheAdPaths(game));
    EXPECT_THAT(booster, ::testing::ElementsAre("returned", "fail")) << "at the limit, nothing having loaded";
    EXPECT_THAT(ads->calls, ::testing::Contains("PrepareInterstitial INTERSTITIAL"));
    EXPECT_THAT(ads->calls, ::testing::Contains("ShowBanner"));

    // The same with the load failing: the failure settles the request at once.
    std::vector<std::string> again;
    // Clears a loading flag left by the first request, so the second one begins with nothing
    // loaded and nothing pending.
    ads->rewarded = {};
    AdPacing::ShowRewardedVideoWithTimeLimit([&] { again.push_back("success"); },
                                             [&] { again.push_back("fail"); },
                                             [&] { again.push_back("start"); }, 8.0f);
    ads->FinishRewardedLoad(false);
    EXPECT_THAT(again, ::testing::ElementsAre("fail"));
    // Runs past the limit of the second request as well: a time limit still active after the
    // failure would add a second "fail".
    game.harness.Step(9 * 60);
    EXPECT_THAT(again, ::testing::ElementsAre("fail"));
    EXPECT_EQ(ads->ListenerCount(), 3u);
    EXPECT_THAT(game.harness.log().Lines(Engine::LogType::Exception), ::testing::IsEmpty());
}

}  // namespace
