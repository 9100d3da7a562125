// The screens' buttons, step by step, against the game's services; the in-game booster; the
// support mail; the credits' scroll over stepped frames; and the scene's menus.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/RectTransform.h"
#include "framework/core/EventSystem/EventDispatcher.h"
#include "framework/core/Infra/ApplicationInfo.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/LaunchMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/SettingsMenu.h"
#include "game/menus/SwitchGlyph.h"
#include "game/rules/BoardUtils.h"
#include "game/rules/EntityService.h"
#include "game/rules/PlayerUtils.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/game/menus/ScreensTestSupport.h"

namespace {

using namespace Corvane::MenuSystem;
using ScreensSupport::Journal;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

constexpr const char* kHaptic = "haptic:4";  // the light impact
// Longer than any transition of the menus (0.4 s).
constexpr int kTransitionFrames = 40;

// Gives the tests typed access to the menus and a way to press their buttons. The members are
// public because the set-up functions and lambdas of the button table are not members and work on
// a ScreensTest&; Game, Audio and Steps pass on what the base fixture keeps protected.
class ScreensTest : public ScreensSupport::ScreensFixture {
public:
    // The menu of type T (there is one under the manager).
    template <class T>
    T& Menu() {
        // The result is dereferenced unchecked, so T has to be a menu that the scene holds.
        return *manager()->Get<T>();
    }
    // Runs the click listeners directly, without a touch, so a popup lying on top does not block
    // the press; the case "play with the settings on top" relies on this. A failed ASSERT leaves
    // only this function, and the calling test goes on.
    void Press(const Engine::Ref<Engine::Button>& button) {
        ASSERT_TRUE(button) << "no button";
        ASSERT_TRUE(button->isActiveAndEnabled()) << button->name() << " is not on screen";
        button->onClick().Invoke();
    }
    // Opens the popup over the current menu and lets its transitions end.
    template <class T>
    void OpenPopup() {
        manager()->Present<T>(false);
        game.Step(kTransitionFrames);
        // Checks that T is really the topmost popup, so a later press cannot pass against a menu
        // that never opened.
        ASSERT_EQ(Top(), ClassNameOf(typeid(T)));
    }
    bool Game() { return StartGame(); }
    ScreensSupport::JournalAudio& Audio() { return *audio; }
    // From now on the menus' calls of Main are journaled instead of run.
    void StandInForMain() { main.emplace(steps); }
    Journal Steps() { return Take(); }

    // Empty until StandInForMain. As a member of the derived class it is destroyed before the base
    // fixture's game, so it withdraws while the game still exists.
    std::optional<ScreensSupport::JournalMain> main;
};

// One press: what is set up first, the button, and every step in order.
struct ButtonPress {
    // Also becomes the test's name, with other characters than letters and digits replaced by
    // underscores, so two rows must still differ after that.
    const char* name;
    // May be null: the press then happens on the main menu, where the fixture leaves the game.
    std::function<void(ScreensTest&)> setUp;
    // Called after the set-up, so it finds the button in the state the set-up has made.
    std::function<Engine::Ref<Engine::Button>(ScreensTest&)> button;
    // The complete list: an extra, missing or swapped step fails the test.
    Journal steps;
};

// A failed ASSERT in a set-up function does not end the test by itself; the test checks
// HasFatalFailure() after the set-up.
void InGame(ScreensTest& t) {
    ASSERT_TRUE(t.Game());
}
void Paused(ScreensTest& t) {
    InGame(t);
    t.OpenPopup<PauseMenu>();
}
void Settings(ScreensTest& t) {
    t.OpenPopup<SettingsMenu>();
}
// Sets the flag of the fake directly, so the mute itself causes no press, tap or event.
void EffectsMuted(ScreensTest& t) {
    t.Audio().muted = true;
}
// Goes through the haptic service itself, whose switch decides whether a pattern reaches the
// journaling library.
void HapticsOff() {
    GameServices::Haptic()->SetDisabled(true);
}

// Built at the first call and kept. Both the number of test instances and the row each one runs
// come from this table, so a new row is a new test with no other change.
const std::vector<ButtonPress>& Presses() {
    static const std::vector<ButtonPress> presses = {
        {"main menu: play",
         nullptr,
         [](ScreensTest& t) { return t.Menu<MainMenu>().playButton; },
         {"sound:play", "main:play:default", "present:InGameMenu", "ui:play@MainMenu", kHaptic}},
        {"main menu: play with the settings on top",
         Settings,
         [](ScreensTest& t) { return t.Menu<MainMenu>().playButton; },
         {"sound:play", "main:play:default", "present:InGameMenu", "ui:play@MainMenu", "close:SettingsMenu",
          kHaptic}},
        {"main menu: settings",
         nullptr,
         [](ScreensTest& t) { return t.Menu<MainMenu>().settingsButton; },
         {"sound:ui_tap", "present:SettingsMenu", "ui:settings@MainMenu", kHaptic}},
        {"main menu: theme",
         nullptr,
         [](ScreensTest& t) { return t.Menu<MainMenu>().themeButton; },
         {"theme:DarkTheme", kHaptic, "ui:theme_change@MainMenu", "sound:ui_tap"}},
        {"in-game: pause",
         InGame,
         [](ScreensTest& t) { return t.Menu<InGameMenu>().pause; },
         {"sound:ui_tap", "ui:pause@InGameMenu", kHaptic, "present:PauseMenu"}},
        {"in-game: booster",
         [](ScreensTest& t) {
             InGame(t);
             // The booster is hidden at the start of a game, and Press insists on a button that is
             // on screen, so the set-up shows it by hand.
             t.Menu<InGameMenu>().rewardedButton->gameObject()->SetActive(true);
         },
         [](ScreensTest& t) { return t.Menu<InGameMenu>().rewardedButton; },
         {"sound:ui_tap", "ui:clear_color_rewarded@InGameMenu", "rewarded:destroy_block:click", kHaptic,
          "present:ClearColorRewardedPopup"}},
        {"pause: resume",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().resumeButton; },
         {"sound:ui_tap", "ui:resume@PauseMenu", "close:PauseMenu", kHaptic}},
        {"pause: home",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().homeButton; },
         {kHaptic, "sound:ui_tap", "endgame:backtomenu", "ui:home@PauseMenu", "close:PauseMenu",
          "present:MainMenu", "main:endgame", "interstitial"}},
        {"pause: retry",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().retryButton; },
         {"sound:ui_tap", "endgame:restart", "ui:retry@PauseMenu", "close:PauseMenu", "main:restart",
          "interstitial", kHaptic}},
        {"pause: theme",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().themeButton; },
         {"sound:ui_tap", "theme:DarkTheme", kHaptic, "ui:theme_change@PauseMenu"}},
        // The pause menu taps after the switch: muting is silent, unmuting heard.
        {"pause: sound off",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().soundButton; },
         {kHaptic, "sound:ui_tap(muted)", "ui:sound_off@PauseMenu"}},
        {"pause: sound on",
         [](ScreensTest& t) {
             Paused(t);
             // The press turns muted from true to false before the tap is played, so the journal
             // holds plain "sound:ui_tap" without the "(muted)" mark.
             EffectsMuted(t);
         },
         [](ScreensTest& t) { return t.Menu<PauseMenu>().soundButton; },
         {kHaptic, "sound:ui_tap", "ui:sound_on@PauseMenu"}},
        // Its haptic comes after the switch: felt only when switching on.
        {"pause: haptics off",
         Paused,
         [](ScreensTest& t) { return t.Menu<PauseMenu>().hapticButton; },
         {"sound:ui_tap", "ui:haptic_off@PauseMenu"}},
        {"pause: haptics on",
         [](ScreensTest& t) {
             Paused(t);
             // With haptics off at the start, the pattern can appear only because the press has
             // switched them on before playing it, hence its place ahead of the "haptic_on" event.
             HapticsOff();
         },
         [](ScreensTest& t) { return t.Menu<PauseMenu>().hapticButton; },
         {"sound:ui_tap", kHaptic, "ui:haptic_on@PauseMenu"}},
        // The settings menu taps before the switch: muting is heard, unmuting silent.
        {"settings: sound off",
         Settings,
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().soundButton; },
         {"sound:ui_tap", "ui:sound_off@SettingsMenu", kHaptic}},
        {"settings: sound on",
         [](ScreensTest& t) {
             Settings(t);
             // Here the tap is played while the flag is still true, so it is expected with the
             // "(muted)" mark, followed by the "sound_on" event.
             EffectsMuted(t);
         },
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().soundButton; },
         {"sound:ui_tap(muted)", "ui:sound_on@SettingsMenu", kHaptic}},
        {"settings: haptics off",
         Settings,
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().hapticButton; },
         {"ui:haptic_off@SettingsMenu", "sound:ui_tap"}},
        {"settings: haptics on",
         [](ScreensTest& t) {
             Settings(t);
             // The haptic comes first in this row, before the event and the tap; in the row for
             // switching off it is missing altogether.
             HapticsOff();
         },
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().hapticButton; },
         {kHaptic, "ui:haptic_on@SettingsMenu", "sound:ui_tap"}},
        {"settings: privacy",
         Settings,
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().privacyPolicyButton; },
         {"sound:ui_tap", "ui:privacy_policy@SettingsMenu", kHaptic}},
        {"settings: close",
         Settings,
         [](ScreensTest& t) { return t.Menu<SettingsMenu>().closeButton; },
         {"sound:ui_tap", "ui:close@SettingsMenu", "close:SettingsMenu", kHaptic}},
        // No haptic and no event on the credits.
        {"credits: back",
         [](ScreensTest& t) { t.OpenPopup<CreditsMenu>(); },
         [](ScreensTest& t) { return t.Menu<CreditsMenu>().backButton; },
         {"sound:ui_tap", "close:CreditsMenu"}},
        {"credits: background",
         [](ScreensTest& t) { t.OpenPopup<CreditsMenu>(); },
         [](ScreensTest& t) { return t.Menu<CreditsMenu>().background; },
         {"sound:ui_tap", "close:CreditsMenu"}},
    };
    return presses;
}

// The parameter is an index into Presses() and not the row, so a failure prints a plain number and
// the name generator can look the row up again.
class ButtonTableTest : public ScreensTest, public ::testing::WithParamInterface<std::size_t> {};

TEST_P(ButtonTableTest, TakesItsStepsInOrder) {
    const ButtonPress& p = Presses().at(GetParam());
    if (p.setUp) {
        p.setUp(*this);
    }
    // A press after a failed set-up would only add misleading failures.
    ASSERT_FALSE(HasFatalFailure());
    // Must follow the set-up, because StartGame needs the real Main to create the session. The
    // call after it throws away what the set-up wrote into the journal.
    StandInForMain();
    (void)Steps();
    Press(p.button(*this));
    // No frame is stepped after the press, so the list holds just what the click did before it
    // returned.
    EXPECT_THAT(Steps(), ElementsAreArray(p.steps));
}

// Range excludes its end, so the indices run from 0 to size - 1, one for each row.
INSTANTIATE_TEST_SUITE_P(Buttons, ButtonTableTest, ::testing::Range<std::size_t>(0, Presses().size()),
                         [](const ::testing::TestParamInfo<std::size_t>& info) {
                             std::string name;
                             // GoogleTest accepts only letters, digits and underscores in a
                             // parameter name: "main menu: play" becomes "main_menu__play".
                             for (const char c : std::string(Presses().at(info.param).name)) {
                                 // The cast is needed because std::isalnum is undefined for a
                                 // negative char.
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             }
                             return name;
                         });

TEST_F(ScreensTest, RetryFromThePauseMenuCountsAGamePlayedAndHomeDoesNot) {
    ASSERT_TRUE(Game());
    OpenPopup<PauseMenu>();
    // From here home does not end the real session and retry does not restart it, so the
    // difference measured is the one the menu's own buttons make.
    StandInForMain();
    const int before = PlayerUtils::GamesPlayed();
    Press(Menu<PauseMenu>().homeButton);
    EXPECT_EQ(PlayerUtils::GamesPlayed(), before);
    // Home has closed the pause menu and presented the main menu, so the popup is opened anew,
    // this time over the main menu.
    OpenPopup<PauseMenu>();
    Press(Menu<PauseMenu>().retryButton);
    EXPECT_EQ(PlayerUtils::GamesPlayed(), before + 1);
}

TEST_F(ScreensTest, SwitchIconsShowTheServicesStateEachTimeTheyAppear) {
    ASSERT_TRUE(Game());
    OpenPopup<PauseMenu>();
    PauseMenu& pause = Menu<PauseMenu>();
    // Index 0 of the sprites stands for switched on and index 1 for switched off.
    EXPECT_EQ(pause.soundIcon->sprite(), pause.soundSprites[0]);
    EXPECT_EQ(pause.hapticIcon->sprite(), pause.hapticSprites[0]);
    Press(pause.soundButton);
    Press(pause.hapticButton);
    EXPECT_TRUE(audio->muted);
    EXPECT_TRUE(GameServices::Haptic()->IsDisabled());
    // No frame lies between the presses and these checks: the icons change within the click.
    EXPECT_EQ(pause.soundIcon->sprite(), pause.soundSprites[1]);
    EXPECT_EQ(pause.hapticIcon->sprite(), pause.hapticSprites[1]);

    // The settings menu, opened later, shows what the pause menu switched.
    Press(pause.resumeButton);
    // Lets the pause menu finish closing, so that the settings open as the topmost popup over a
    // quiet screen.
    game.Step(kTransitionFrames);
    OpenPopup<SettingsMenu>();
    SettingsMenu& settings = Menu<SettingsMenu>();
    EXPECT_EQ(settings.soundIcon->sprite(), settings.soundSprites[1]);
    EXPECT_EQ(settings.hapticIcon->sprite(), settings.hapticSprites[1]);
    // Switches only the sound back on. Sound on and haptics off then give the two glyphs different
    // states, so a mix-up between them would show.
    Press(settings.soundButton);
    EXPECT_FALSE(audio->muted);
    EXPECT_EQ(settings.soundIcon->sprite(), settings.soundSprites[0]);
    // Each icon's glyph shows the same state as its sprite.
    const auto glyphOn = [](Engine::Image* icon) {
        const auto* glyph = icon->gameObject()->GetComponent<SwitchGlyph>();
        // A missing glyph gives nullopt, which equals neither true nor false, so it cannot pass
        // for "off".
        return glyph ? std::optional<bool>(glyph->isOn()) : std::nullopt;
    };
    EXPECT_EQ(glyphOn(settings.soundIcon.Get()), true);
    EXPECT_EQ(glyphOn(settings.hapticIcon.Get()), false);
    EXPECT_EQ(glyphOn(pause.soundIcon.Get()), false) << "shown as it was when the pause menu closed";
}

TEST_F(ScreensTest, ScoresShowAsPlainIntegersAndFollowTheirEvents) {
    ASSERT_TRUE(Game());
    InGameMenu& screen = Menu<InGameMenu>();
    GameContext& g = Contexts::sharedInstance().game();
    // A number this long would show a thousands separator or an exponent, such as "1,234,567" or
    // "1.23457e+06", if the text were formatted in another way.
    g.gameSessionEntity()->ReplaceScore(1234567);
    // The label is read after a frame, which gives the score's change the chance to reach the
    // screen.
    game.Step();
    EXPECT_EQ(screen.score->text(), "1234567");
    EXPECT_EQ(screen.hiscore->text(), std::to_string(PlayerUtils::GetHiScore()));
    EXPECT_EQ(Menu<MainMenu>().hiscore->text(), std::to_string(PlayerUtils::GetHiScore()));
}

TEST_F(ScreensTest, TheThemeIconShowsTheThemeAPressSwitchesTo) {
    MainMenu& menu = Menu<MainMenu>();
    ASSERT_TRUE(menu.themeIcon->sprite());
    // The icon names the target and not the present state: it reads "DarkTheme" before the press
    // and "LightTheme" once the dark theme is current.
    EXPECT_EQ(menu.themeIcon->sprite()->name(), "DarkTheme");
    Press(menu.themeButton);
    // The theme change is carried out by a command entity, so frames have to pass before the
    // current theme and the icon are read.
    game.Step(3);
    EXPECT_EQ(Contexts::sharedInstance().player().theme().current, "DarkTheme");
    EXPECT_EQ(menu.themeIcon->sprite()->name(), "LightTheme");
}

// The booster on the in-game screen, refreshed by "turn_completed".
class BoosterTest : public ScreensTest {
protected:
    void SetUp() override {
        ScreensTest::SetUp();
        // A failed ASSERT in the base set-up returns only from there; without this check the lines
        // below would work on a game that never started.
        ASSERT_FALSE(HasFatalFailure());
        ASSERT_TRUE(Game());
        g = &Contexts::sharedInstance().game();
        // Borrowed from the session component and valid only while the session exists, so it must
        // not be used after EndGame.
        session = g->gameSession().data.get();
        board = g->boardEntity();
        ASSERT_NE(session, nullptr);
        ASSERT_NE(board, nullptr);
    }
    // Dispatches the event by hand, so a test can set the move counts itself and refresh the
    // booster without playing a move.
    void TurnCompleted() {
        Corvane::Framework::Core::EventSystem::EventDispatcher::DispatchEvent(InGameMenu::TurnCompletedEvent,
                                                                              {});
    }
    bool Shown() { return Menu<InGameMenu>().rewardedButton->gameObject()->activeSelf(); }
    // The board's blocks that the booster counts.
    std::vector<GameEntity*> LiveBlocks() {
        std::vector<GameEntity*> out;
        for (GameEntity* e : g->GetEntities(GameMatcher::Block())) {
            // Leaves out a block that has no parent grid, one that belongs to another grid than
            // the board, and one already flagged as destroyed.
            if (e->hasParentGrid() && e->parentGrid().value.Get() == board && !e->isDestroyed()) {
                out.push_back(e);
            }
        }
        return out;
    }
    // Fills empty cells with blocks of colour index 1 until filled of the board's tiles hold a block.
    void FillTo(int filled) {
        const auto& grid = board->grid().array;
        const auto& tiles = board->bePlaced().tiles;
        // The whole board is counted first, because the level's own blocks count towards the goal.
        // With 10 blocks present, FillTo(31) creates 21; with 31 or more it creates none.
        int count = 0;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                count += tiles(x, y) && grid(x, y) ? 1 : 0;
            }
        }
        for (int x = 0; x < grid.width() && count < filled; ++x) {
            for (int y = 0; y < grid.height() && count < filled; ++y) {
                // A cell qualifies only if it has a tile and is empty; cells without a tile are
                // never filled or counted.
                if (tiles(x, y) && !grid(x, y)) {
                    ASSERT_NE(EntityService::singleton().CreateBlock(board, "normal_block", {x, y}, 1),
                              nullptr);
                    ++count;
                }
            }
        }
    }
    // Counts the cells that have a tile, which can be fewer than width times height. It is the
    // same measure FillTo uses, so half of it is half of the usable board.
    int Tiles() {
        int n = 0;
        const auto& tiles = board->bePlaced().tiles;
        for (int x = 0; x < tiles.width(); ++x) {
            for (int y = 0; y < tiles.height(); ++y) {
                n += tiles(x, y) ? 1 : 0;
            }
        }
        return n;
    }

    GameContext* g = nullptr;
    GameSessionData* session = nullptr;
    GameEntity* board = nullptr;
};

TEST_F(BoosterTest, IsOfferedOnlyAfterAMoveWithoutTutorialAndWithALiveBlockOnTheBoard) {
    ASSERT_FALSE(LiveBlocks().empty()) << "the level starts with blocks";
    // At the start both counts are 0.
    EXPECT_FALSE(Shown());
    struct Case {
        const char* what;
        int moves;
        // The move count at the last use: 3 moves with 2 here means one move since, while 3 with 3
        // means none.
        int lastRV;
        bool tutorial;
        bool blocksDead;
        bool shown;
    };
    // The first row meets all conditions, and each further row breaks exactly one of them, so a
    // failing row points at its condition.
    const Case cases[] = {
        {"a move since the last use", 3, 2, false, false, true},
        {"no move since the last use", 3, 3, false, false, false},
        {"a tutorial game", 3, 2, true, false, false},
        {"only blocks without health left", 3, 2, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case sets every input anew, including the health of the blocks, so no case depends
        // on the one before it.
        session->movesCount = c.moves;
        session->lastRVMoveCount = c.lastRV;
        g->isTutorialEnabled(c.tutorial);
        for (GameEntity* block : LiveBlocks()) {
            // Health 0 leaves the blocks on the board, since no frame is stepped before the check.
            // The booster has to look at the health and not merely at the presence of blocks.
            block->ReplaceHealth(c.blocksDead ? 0 : 1);
        }
        TurnCompleted();
        EXPECT_EQ(Shown(), c.shown);
    }
}

TEST_F(BoosterTest, IconTakesTheColourToRemoveAndAnimatesFromHalfABoard) {
    const int tiles = Tiles();
    // An odd count would have no exact half, and the two checks around the limit would lose their
    // meaning.
    ASSERT_EQ(tiles % 2, 0);
    // One block short of half: on a board of 64 tiles, for example, 31 blocks are too few and 32
    // are enough.
    FillTo(tiles / 2 - 1);
    TurnCompleted();
    InGameMenu& screen = Menu<InGameMenu>();
    const auto theme = GameServices::GetService<ThemeDataService>()->GetCurrentThemeData();
    const Engine::Color expected =
        theme->pieceColors.at(static_cast<std::size_t>(BoardUtils::GetMaxBlockColorIndex())).color;
    // The expected colour above is looked up with the same function, so this pins its result to
    // the index FillTo used.
    EXPECT_EQ(BoardUtils::GetMaxBlockColorIndex(), 1) << "the filled cells hold colour 1";
    EXPECT_EQ(screen.rewardedIcon->color(), expected);
    EXPECT_FALSE(screen.rewardedIconAnimator->enabled()) << "just below half";
    // The blocks of the first fill still stand, so this adds the single one that reaches half.
    FillTo(tiles / 2);
    TurnCompleted();
    EXPECT_TRUE(screen.rewardedIconAnimator->enabled()) << "half the board";
}

TEST_F(BoosterTest, DoesNothingWhileNoSessionExists) {
    // The last use is still at 0, so two moves are enough for the booster to be offered.
    session->movesCount = 2;
    TurnCompleted();
    ASSERT_TRUE(Shown());
    InGameMenu& screen = Menu<InGameMenu>();
    const Engine::Color marker(0.1f, 0.2f, 0.3f);
    // A refresh would paint the icon in a theme colour, so the surviving marker proves that the
    // event changed nothing.
    screen.rewardedIcon->color(marker);
    // The real Main ends the session here; the session pointer of the fixture must not be touched
    // any more.
    game.main().EndGame();
    TurnCompleted();
    EXPECT_TRUE(Shown());
    EXPECT_EQ(screen.rewardedIcon->color(), marker);
}

// Needs no game, as the link is built by a static function from its arguments alone. The subject
// goes in already percent-encoded and is not encoded again; a negative build number appears as it
// is, "2.0(-1)".
TEST(SupportMailLinkTest, IsBuiltExactly) {
    struct Case {
        const char* user;
        const char* version;
        std::int32_t build;
        const char* link;
    };
    const Case cases[] = {
        {"U", "1.2.3", 45,
         "mailto:help@example.org?subject=Hello%20there&body=User%20ID:%20U%0aVersion:%201.2.3(45)%0a%0a"
         "Type%20your%20message%20here:%0a%0a"},
        {"0f3c-77", "2.0", -1,
         "mailto:help@example.org?subject=Hello%20there&body=User%20ID:%200f3c-77%0aVersion:%202.0(-1)%0a%0a"
         "Type%20your%20message%20here:%0a%0a"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(
            SettingsMenu::SupportMailLink("help@example.org", "Hello%20there", c.user, c.version, c.build),
            c.link);
    }
}

TEST_F(ScreensTest, ContactUsOpensTheSupportMailOfTheSettings) {
    OpenPopup<SettingsMenu>();
    (void)Steps();
    Press(Menu<SettingsMenu>().supportButton);
    using Corvane::Framework::Core::Infra::ApplicationInfo;
    const std::string user = GameServices::User()->GetUserId();
    // With an empty id the link below would still match, so the test insists on a real one.
    ASSERT_FALSE(user.empty());
    // Put together by hand and not through SupportMailLink, so the test also covers the values the
    // menu passes to it.
    const std::string link = "mailto:support@example.com?subject=Tessara%20support&body=User%20ID:%20" +
                             user + "%0aVersion:%20" + ApplicationInfo::Version() + "(" +
                             std::to_string(ApplicationInfo::BuildNumber()) +
                             ")%0a%0aType%20your%20message%20here:%0a%0a";
    EXPECT_THAT(Steps(), ElementsAre("sound:ui_tap", "ui:contact_us@SettingsMenu", "open:" + link, kHaptic));
    EXPECT_EQ(Top(), "SettingsMenu") << "the menu stays open";
}

// The credits over frames of 1/60 s.
class CreditsTest : public ScreensTest {
protected:
    Engine::Label& Label() { return *Menu<CreditsMenu>().credits; }
    float Y() { return Label().transform()->position().y; }
    bool Visible() { return Label().gameObject()->activeInHierarchy(); }
    // Presents the credits and steps until their appear has completed.
    void Appear() {
        manager()->Present<CreditsMenu>(false);
        // The tween counts as running during its initial wait, so this returns while the label is
        // still hidden at its start position.
        ASSERT_TRUE(game.StepUntil([this] { return Menu<CreditsMenu>().tween().running(); }, 60));
    }
};

TEST_F(CreditsTest, ShowTheCreditsResource) {
    EXPECT_NE(Label().text().find("Tessara"), std::string::npos);
}

TEST_F(CreditsTest, RiseFromBelowToSixtyInTwentySecondsAfterAShortWait) {
    Appear();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_FALSE(Visible()) << "waiting";
    EXPECT_FLOAT_EQ(Y(), CreditsMenu::StartY);
    game.Step(2);  // the 0.01 s wait has passed: the rise has begun
    EXPECT_TRUE(Visible());
    const float start = Y();
    // The rise may already have covered a frame or so, hence the tolerance.
    EXPECT_NEAR(start, CreditsMenu::StartY, 0.1f);
    game.Step(600);  // about 10 s: half way, at an even pace
    EXPECT_NEAR(Y(), (CreditsMenu::StartY + CreditsMenu::EndY) / 2.0f, 1.0f);
    // In all 2 + 600 + 640 = 1242 frames, about 20.7 s, have passed: more than the wait and the 20
    // s of the rise, so the end is compared exactly.
    game.Step(640);
    EXPECT_FLOAT_EQ(Y(), CreditsMenu::EndY);

    // Each appearance starts again from below.
    Press(Menu<CreditsMenu>().backButton);
    // Lets the close end first, so that the credits make a complete new appearance.
    game.Step(kTransitionFrames);
    Appear();
    EXPECT_FLOAT_EQ(Y(), CreditsMenu::StartY);
    EXPECT_FALSE(Visible());
}

TEST_F(CreditsTest, ClosingBeforeTheWaitIsOverCancelsTheRise) {
    Appear();
    ASSERT_FALSE(HasFatalFailure());
    Press(Menu<CreditsMenu>().backButton);
    // Checked without a step in between: the press itself stops the tween, not a later frame.
    EXPECT_FALSE(Menu<CreditsMenu>().tween().running());
    // Five seconds would carry an uncancelled rise about a quarter of the way up.
    game.Step(300);
    EXPECT_FLOAT_EQ(Y(), CreditsMenu::StartY);
    EXPECT_FALSE(Menu<CreditsMenu>().gameObject()->activeSelf()) << "closed";
}

TEST_F(CreditsTest, ClosingMidwayStopsTheRise) {
    Appear();
    ASSERT_FALSE(HasFatalFailure());
    // Two seconds, about a tenth of the way, so the rise is well under way when the press comes.
    game.Step(120);
    Press(Menu<CreditsMenu>().background);
    // Read right after the press; if the tween went on, the next two seconds would move the label
    // away from here.
    const float stopped = Y();
    game.Step(120);
    EXPECT_FLOAT_EQ(Y(), stopped);
}

// The scene as it stands once the game has started.
TEST_F(ScreensTest, EveryMenuCarriesATransitionAndOnlyTheFullMenusAreNoPopups) {
    // Every menu not named here has to be a popup, so a new full menu must be added to this list.
    const std::vector<std::string> full = {"LaunchMenu", "MainMenu", "InGameMenu"};
    std::vector<std::string> names;
    for (Corvane::MenuSystem::Menu* menu : manager()->menus()) {
        ASSERT_NE(menu, nullptr);
        const std::string name = menu->ClassName();
        names.push_back(name);
        SCOPED_TRACE(name);
        EXPECT_FALSE(menu->transitionControllers().empty());
        const bool isFull = std::find(full.begin(), full.end(), name) != full.end();
        EXPECT_EQ(menu->IsPopup(), !isFull);
        // Being a full menu is not enough: the launch menu is full too and must be hidden by now.
        EXPECT_EQ(menu->gameObject()->activeSelf(), name == Current()) << "only the current menu is shown";
    }
    // Asks for each of these exactly once but allows further menus under the manager.
    for (const char* name :
         {"LaunchMenu", "MainMenu", "InGameMenu", "PauseMenu", "SettingsMenu", "CreditsMenu"}) {
        EXPECT_EQ(std::count(names.begin(), names.end(), name), 1) << name;
    }
}

TEST_F(ScreensTest, TheLaunchMenuIsPresentedFirstAndTheMainMenuAfterTheLoad) {
    // Taken from the harness, because the fixture's own listener is added only after the start and
    // misses these two requests.
    const auto& requests = game.MenuRequests();
    ASSERT_GE(requests.size(), 2u);
    EXPECT_EQ(requests[0].menu, "LaunchMenu");
    EXPECT_EQ(requests[1].menu, "MainMenu");
    EXPECT_FALSE(Menu<LaunchMenu>().gameObject()->activeSelf());
}

// Fingers on the screen, through the UI's event system, as the window's player presses.
class TapTest : public ScreensTest {
protected:
    // Down and up at the middle of the button on screen.
    void Tap(const Engine::Ref<Engine::Button>& button) {
        ASSERT_TRUE(button);
        const auto corners = button->gameObject()->GetComponent<Engine::RectTransform>()->GetWorldCorners();
        // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (1, 1) and (5, 3)
        // give (3, 2).
        Engine::Vector3 middle = (corners[0] + corners[2]) * 0.5f;
        const Engine::Vector3 screen = Engine::Camera::main()->WorldToScreenPoint(middle);
        game.touch().Down({screen.x, screen.y});
        // The finger has to be down for a frame before it lifts, or the event system would have no
        // separate press to see.
        game.Step(2);
        game.touch().Up();
        game.Step(2);
    }
};

TEST_F(TapTest, PlayThenPauseThenHomeOnScreen) {
    Tap(Menu<MainMenu>().playButton);
    EXPECT_EQ(Current(), "InGameMenu");
    // The session appears only some frames after the tap, so the test waits for it, up to 10
    // frames.
    ASSERT_TRUE(game.StepUntil([] { return Contexts::sharedInstance().game().hasGameSession(); }, 10));
    // A button may still be moving or not yet respond during a transition, and Tap aims at where
    // it stands now.
    game.Step(kTransitionFrames);
    Tap(Menu<InGameMenu>().pause);
    EXPECT_EQ(Top(), "PauseMenu");
    game.Step(kTransitionFrames);
    Tap(Menu<PauseMenu>().homeButton);
    EXPECT_EQ(Current(), "MainMenu");
    // An empty name means that no popup is presented any more.
    EXPECT_EQ(Top(), "");
    game.Step(kTransitionFrames);
    EXPECT_FALSE(Contexts::sharedInstance().game().hasGameSession());
    EXPECT_FALSE(Menu<InGameMenu>().gameObject()->activeSelf());
    EXPECT_FALSE(Menu<PauseMenu>().gameObject()->activeSelf());
}

}  // namespace
