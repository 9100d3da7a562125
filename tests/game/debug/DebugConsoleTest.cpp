/*
 * Drives the debug console inside a booted game and checks it against the member table of
 * DebugOptions. Buttons are invoked directly or keys are injected and frames stepped, and the
 * results are read back from the label texts, the open state and the game's stores. The game must
 * be booted before the console is created.
 */
#include "game/debug/DebugConsole.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/GameObject.h"
#include "engine/Input/KeyInjector.h"
#include "engine/Scene.h"
#include "engine/UI/Button.h"
#include "engine/UI/RichLabel.h"
#include "game/debug/DebugOptions.h"
#include "game/rules/PlayerUtils.h"
#include "tests/game/support/GameHarness.h"

namespace {

class DebugConsoleTest : public GameTestSupport::GameTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(game.BootAndStart());
        console = DebugConsole::Create();
        ASSERT_NE(console, nullptr);
    }
    std::string Value(const char* member) {
        Engine::RichLabel* label = console->ValueLabelOf(member);
        // The fallback text makes a missing label fail the comparison instead of dereferencing
        // null.
        return label ? label->text() : "<no line>";
    }
    DebugConsole* console = nullptr;
};

TEST_F(DebugConsoleTest, ListsEveryMemberAndStaysHiddenUntilOpened) {
    EXPECT_FALSE(console->isOpen());
    for (const DebugOptions::Member& member : DebugOptions::Members()) {
        const bool action = member.kind == DebugOptions::MemberKind::Action;
        // A member has a button or a value label, never both: actions get the button, all other
        // kinds the label.
        EXPECT_EQ(console->ButtonOf(member.name) != nullptr, action) << member.name;
        EXPECT_EQ(console->ValueLabelOf(member.name) != nullptr, !action) << member.name;
    }
    for (const char* category : {"Player", "Board", "Haptics", "RateUs", "ABTest"}) {
        EXPECT_NE(game.FindObject(category), nullptr) << category;
    }
    console->Toggle();
    EXPECT_TRUE(console->isOpen());
    console->Toggle();
    EXPECT_FALSE(console->isOpen());
}

TEST_F(DebugConsoleTest, TheBackquoteKeyOpensAndClosesIt) {
    Engine::KeyInjector keys;
    // The two taps play on successive frames, so the first step delivers only A and the second the
    // toggle key.
    keys.Tap(Engine::KeyCode::A).Tap(DebugConsole::ToggleKey);
    game.Step(1);
    EXPECT_FALSE(console->isOpen()) << "another key";
    game.Step(1);
    EXPECT_TRUE(console->isOpen());
    // Eight steps cover the press, the hold and the release. Were the toggle repeated while the
    // key is down, the final state would depend on the number of frames held.
    keys.Press(DebugConsole::ToggleKey).Hold(5).Release(DebugConsole::ToggleKey);
    game.Step(8);
    EXPECT_FALSE(console->isOpen()) << "a held key toggles once";
    keys.Tap(DebugConsole::ToggleKey);
    game.Step(2);
    EXPECT_TRUE(console->isOpen());
}

// The values show what is stored when the console opens, and follow the options' change event.
TEST_F(DebugConsoleTest, TheValuesFollowTheActionsPressed) {
    // Stored before Open, since these direct writes do not pass through the options.
    game.db().SetInt(PlayerUtils::GamesPlayedKey, 2, true);
    game.db().SetBool(PlayerUtils::RateUsShownKey, true, true);
    console->Open();
    EXPECT_EQ(Value("Games_Played_Count"), "Games_Played_Count: <b>2</b>");
    EXPECT_EQ(Value("Rate_Us_Shown"), "Rate_Us_Shown: <b>True</b>");

    console->ButtonOf("Inc_Games_Played")->onClick().Invoke();
    EXPECT_EQ(Value("Games_Played_Count"), "Games_Played_Count: <b>3</b>");
    console->ButtonOf("Set_Rate_Us_Not_Shown")->onClick().Invoke();
    EXPECT_EQ(Value("Rate_Us_Shown"), "Rate_Us_Shown: <b>False</b>");
    console->ButtonOf("Haptic_Heavy")->onClick().Invoke();
    EXPECT_EQ(game.haptics().patterns.back(), 6);

    // A console that is gone is no longer told.
    Engine::Scene::Destroy(console->gameObject());
    // Destruction takes effect as the frame is stepped, so the handler list is checked only
    // afterwards.
    game.Step();
    EXPECT_TRUE(DebugOptions::Instance().OptionChanged().Empty());
}

}  // namespace
