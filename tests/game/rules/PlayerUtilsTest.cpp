/*
 * Runs the PlayerUtils functions against a booted and started game and checks both what they
 * return and what they leave behind. The tests put state in place through the player context or
 * the game's database, call the functions, which find that state without being handed a player,
 * and read the outcome back. Flags are read a second time through a separate preference adapter,
 * so a value kept only in memory would not pass.
 */
#include "game/rules/PlayerUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "framework/persistence/Adapters/PlayerPrefsAdapter.h"
#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "tests/game/support/GameHarness.h"

namespace {

using GameTestSupport::GameTest;

class PlayerUtilsTest : public GameTest {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running on a game that did not start.
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
    }
    PlayerContext& player() { return game.contexts().player(); }

    // What the engine's preference store holds, read by an adapter of its own.
    bool StoredBool(const std::string& key) {
        // A missing key reads as false, so the checks pass only on a stored true.
        Corvane::Framework::Services::Persistence::Adapters::PlayerPrefsAdapter adapter(false, "");
        return adapter.GetBool(key, false);
    }
};

TEST_F(PlayerUtilsTest, TheNextThemeCyclesThroughTheListAndAnUnknownOneGivesTheFirst) {
    const struct {
        const char* current;
        const char* next;
    } cases[] = {{"LightTheme", "DarkTheme"},
                 {"DarkTheme", "LightTheme"},
                 {"NeonTheme", "LightTheme"},
                 {"", "LightTheme"}};
    for (const auto& c : cases) {
        player().ReplaceTheme(c.current, Constants::Theme::THEMES);
        EXPECT_EQ(PlayerUtils::GetNextTheme(), c.next) << c.current;
    }
}

TEST_F(PlayerUtilsTest, TheScoreOfAGroupAndTheHighScore) {
    // In these cases each element past three adds 3: 3, then 6, then 9.
    EXPECT_EQ(PlayerUtils::CalculateScore(3), 3);
    EXPECT_EQ(PlayerUtils::CalculateScore(4), 6);
    EXPECT_EQ(PlayerUtils::CalculateScore(5), 9);
    EXPECT_EQ(PlayerUtils::GetHiScore(), 0);
    // A score under another level does not count; only the entry of the current level, default,
    // does.
    player().ReplaceLevelScores(LevelScoreMap{{"other", 5}});
    EXPECT_EQ(PlayerUtils::GetHiScore(), 0);
    // 4000000000 exceeds a signed 32-bit integer, so a narrowing on the way would show.
    player().ReplaceLevelScores(LevelScoreMap{{"other", 5}, {"default", 4000000000LL}});
    EXPECT_EQ(PlayerUtils::GetHiScore(), 4000000000LL);
    player().playerDataEntity()->RemoveLevelScores();
    EXPECT_EQ(PlayerUtils::GetHiScore(), 0);
    EXPECT_EQ(PlayerUtils::GetCurrentLevel(), "default");
}

TEST_F(PlayerUtilsTest, TheTutorialIsOnlyEnabledByExactlyEnabled) {
    EXPECT_FALSE(PlayerUtils::IsTutorialEnabled());
    for (const auto& [value, enabled] : {std::pair{"enabled", true}, std::pair{"Enabled", false},
                                         std::pair{"disabled", false}, std::pair{"enabled ", false}}) {
        game.db().SetString("tutorial", value, false);
        EXPECT_EQ(PlayerUtils::IsTutorialEnabled(), enabled) << value;
    }
}

TEST_F(PlayerUtilsTest, CountersAndFlagsReachTheStore) {
    EXPECT_EQ(PlayerUtils::GamesPlayed(), 0);
    PlayerUtils::IncGamesPlayed();
    PlayerUtils::IncGamesPlayed();
    EXPECT_EQ(PlayerUtils::GamesPlayed(), 2);
    EXPECT_EQ(game.db().GetInt("gamesplayed", 0), 2);

    EXPECT_FALSE(PlayerUtils::IsTutorialCompleted());
    PlayerUtils::SetTutorialCompleted(true);
    EXPECT_TRUE(PlayerUtils::IsTutorialCompleted());
    EXPECT_TRUE(StoredBool("isTutorialCompleted"));

    EXPECT_FALSE(PlayerUtils::RateUsShown());
    PlayerUtils::RateUsShown(true);
    EXPECT_TRUE(PlayerUtils::RateUsShown());
    EXPECT_TRUE(StoredBool("rateusshown"));
}

}  // namespace
