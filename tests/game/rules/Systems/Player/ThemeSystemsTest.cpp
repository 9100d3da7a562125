/*
 * Plays theme commands through a fully booted game and checks the current theme, the owned themes
 * and the events a listener gets. Each test puts commands on new player entities and then steps
 * the game, which handles them in order of creation and destroys them. The tests start from a new
 * profile, which owns LightTheme and DarkTheme and shows the light one; NeonTheme stands for a
 * theme not owned yet.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/model/Player/PlayerContext.h"
#include "game/rules/Constants.h"
#include "tests/game/support/GameHarness.h"

namespace {

using GameTestSupport::GameTest;
using ::testing::ElementsAre;

// Counts the theme events the views would get.
class ThemeProbe : public IThemeListener {
public:
    void OnTheme(PlayerEntity&, const std::string& current, const std::vector<std::string>&) override {
        seen.push_back(current);
    }
    std::vector<std::string> seen;
};

class ThemeSystemsTest : public GameTest {
protected:
    // The probe is registered after the first step, so events from the start of the game are not
    // in its list.
    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        game.Step();
        player().CreateEntity()->AddThemeListener(&probe);
    }
    PlayerContext& player() { return game.contexts().player(); }
    // Counts both kinds of command, so 0 means that none was left behind, whether obeyed or
    // ignored.
    int Commands() {
        return player().GetGroup(PlayerMatcher::ChangeThemeCommand()).count() +
               player().GetGroup(PlayerMatcher::PurchaseThemeCommand()).count();
    }

    ThemeProbe probe;
};

TEST_F(ThemeSystemsTest, AnOwnedThemeBecomesCurrentAndAnotherIsIgnoredInCommandOrder) {
    player().CreateEntity()->AddChangeThemeCommand("DarkTheme");
    player().CreateEntity()->AddChangeThemeCommand("NeonTheme");
    game.Step();
    EXPECT_EQ(player().theme().current, "DarkTheme");
    EXPECT_THAT(player().theme().purchasedThemes, ElementsAre("LightTheme", "DarkTheme"));
    EXPECT_EQ(Commands(), 0) << "every command is destroyed, the ignored one too";
    EXPECT_THAT(probe.seen, ElementsAre("DarkTheme"));

    player().CreateEntity()->AddChangeThemeCommand("NeonTheme");
    game.Step();
    EXPECT_EQ(player().theme().current, "DarkTheme");
    EXPECT_EQ(Commands(), 0);
    EXPECT_THAT(probe.seen, ElementsAre("DarkTheme")) << "an ignored command tells nobody";

    // Both themes are owned, so only the order decides: handled the other way round, LightTheme
    // would remain.
    player().CreateEntity()->AddChangeThemeCommand("LightTheme");
    player().CreateEntity()->AddChangeThemeCommand("DarkTheme");
    game.Step();
    EXPECT_EQ(player().theme().current, "DarkTheme") << "the later command wins";
}

TEST_F(ThemeSystemsTest, APurchaseAddsANewThemeOnceAndKeepsTheCurrentOne) {
    // Three purchases add one entry: the second NeonTheme is a duplicate by then, and DarkTheme
    // was owned from the start. The new theme goes to the end of the list.
    player().CreateEntity()->AddPurchaseThemeCommand("NeonTheme");
    player().CreateEntity()->AddPurchaseThemeCommand("NeonTheme");
    player().CreateEntity()->AddPurchaseThemeCommand("DarkTheme");
    game.Step();
    EXPECT_EQ(player().theme().current, "LightTheme");
    EXPECT_THAT(player().theme().purchasedThemes, ElementsAre("LightTheme", "DarkTheme", "NeonTheme"));
    EXPECT_EQ(Commands(), 0);

    player().CreateEntity()->AddChangeThemeCommand("NeonTheme");
    game.Step();
    EXPECT_EQ(player().theme().current, "NeonTheme");
}

}  // namespace
