// The screens as the window shows them, read back from offscreen screenshots of the whole game.
// With TESSARA_SHOTS_DIR set, every screenshot is kept there too.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Camera.h"
#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/UI/Image.h"
#include "engine/UI/RectTransform.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/menus/CreditsMenu.h"
#include "game/menus/InGameMenu.h"
#include "game/menus/LaunchMenu.h"
#include "game/menus/MainMenu.h"
#include "game/menus/PauseMenu.h"
#include "game/menus/SettingsMenu.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/menus/ScreensTestSupport.h"

namespace {

using namespace Corvane::MenuSystem;
using Engine::Color32;
using SdlTest::Near;

// Frames stepped after a menu opens or closes or a theme changes, before the next screenshot. At
// the credits test's rate of 360 frames for six seconds, 40 frames are two thirds of a second.
constexpr int kTransitionFrames = 40;

class ScreensScreenshotTest : public ScreensSupport::ScreensFixture {
protected:
    // The two SDL variables are set, overwriting any value from the environment, before the
    // platform opens, because SDL picks its drivers when it initialises. A fatal failure in the
    // base SetUp returns from that function alone, so it is checked again here before the window
    // is opened on the game.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ScreensFixture::SetUp();
        ASSERT_FALSE(HasFatalFailure());
        Engine::WindowSettings settings;
        // The window takes the harness's own screen size, so a point projected by the camera can
        // be used directly as a coordinate in the screenshot.
        settings.width = GameTestSupport::GameHarness::kScreenWidth;
        settings.height = GameTestSupport::GameHarness::kScreenHeight;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(game.player(), settings));
        game.Step();  // one frame drawn
    }
    // Runs in the reverse order of SetUp: the platform was opened on the game's player, so it
    // closes before the base fixture takes the game down. GoogleTest calls this even after SetUp
    // has failed.
    void TearDown() override {
        platform.Close();
        ScreensFixture::TearDown();
    }

    // Whatever a test changes has to be stepped before this call to be in the picture. No two
    // calls here share a file name, so kept pictures do not replace one another.
    SdlTest::Picture Shot(const std::string& name) { return SdlTest::Capture(platform, dir.Path(), name); }
    template <class T>
    T& Menu() {
        // Dereferenced unchecked, so T has to be a menu the manager already holds.
        return *manager()->Get<T>();
    }
    // The screen rectangle of an element (x and y from the lower left).
    struct Box {
        float xMin, yMin, xMax, yMax;
        // The margin widens the box on all four sides and the edges count as inside: with xMin 100
        // and a margin of 1, an x of 99 is still accepted.
        bool Contains(float x, float y, float margin) const {
            return x >= xMin - margin && x <= xMax + margin && y >= yMin - margin && y <= yMax + margin;
        }
    };
    // Projects the element's world corners through the main camera and takes their smallest and
    // largest x and y. The element needs a RectTransform, as the pointer is not checked.
    Box ScreenBox(const Engine::Behaviour& element) {
        const auto* rect = element.gameObject()->GetComponent<Engine::RectTransform>();
        const auto corners = rect->GetWorldCorners();
        // Starts inside out, with the minimum far above the maximum, so that the first corner
        // replaces all four values.
        Box box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const Engine::Vector3& corner : corners) {
            const Engine::Vector3 p = Engine::Camera::main()->WorldToScreenPoint(corner);
            box.xMin = std::min(box.xMin, p.x);
            box.yMin = std::min(box.yMin, p.y);
            box.xMax = std::max(box.xMax, p.x);
            box.yMax = std::max(box.yMax, p.y);
        }
        return box;
    }
    // Takes a pointer to a ThemeData member and reads it from the theme current at the moment of
    // the call, so the same call gives another colour after a theme switch.
    Color32 Theme(Engine::Color ThemeData::*colour) {
        return Color32(GameServices::GetService<ThemeDataService>()->GetCurrentThemeData().get()->*colour);
    }
    // Allows a tolerance of 4 for rounding in blending and drawing. A mismatch is reported without
    // ending the test, so later pixels are still checked.
    void ExpectPixel(const SdlTest::Picture& shot, float x, float y, Color32 expected, const char* what) {
        const Color32 got = shot.At(x, y);
        EXPECT_TRUE(Near(got, expected, 4))
            << what << ": " << SdlTest::Text(got) << " instead of " << SdlTest::Text(expected);
    }

    Engine::Sdl::SdlPlatform platform;
    TestSupport::TempDir dir;
};

TEST_F(ScreensScreenshotTest, TheLaunchTitleDrawsInsideItsLabel) {
    manager()->Present<LaunchMenu>(false);
    game.Step(kTransitionFrames);
    const SdlTest::Picture shot = Shot("launch.png");
    ASSERT_TRUE(shot.valid());
    const Color32 slate(43, 45, 66);
    ExpectPixel(shot, 20, 20, slate, "the launch background");
    Engine::GameObject* name = game.FindObject("Name");
    ASSERT_NE(name, nullptr);
    const Box box = ScreenBox(*name->GetComponent<Engine::RichLabel>());
    // The title is the only white on the screen.
    const SdlTest::Found white =
        SdlTest::Find(shot, [](Color32 c) { return c.r > 240 && c.g > 240 && c.b > 240; });
    // Fatal, because the bounds compared below mean nothing if hardly any white was found.
    ASSERT_GT(white.count, 500) << "the title is drawn";
    // If the lower left and upper right extremes of the white pixels are inside the label, all the
    // white is. The margin of one pixel absorbs label edges that fall between pixels.
    EXPECT_TRUE(box.Contains(white.xMin, white.yMin, 1.0f) && box.Contains(white.xMax, white.yMax, 1.0f))
        << "white from (" << white.xMin << ", " << white.yMin << ") to (" << white.xMax << ", " << white.yMax
        << ") outside the label (" << box.xMin << ", " << box.yMin << ") - (" << box.xMax << ", " << box.yMax
        << ")";
    // A tiny title would also lie inside the label, so it must span a share of it: more than 180
    // pixels for a label 600 wide.
    EXPECT_GT(white.width(), (box.xMax - box.xMin) * 0.3f) << "a readable size";
}

TEST_F(ScreensScreenshotTest, TheMainMenuStandsOnTheThemesBackgroundAndFollowsATheme) {
    const SdlTest::Picture light = Shot("main-light.png");
    ASSERT_TRUE(light.valid());
    ExpectPixel(light, 20, 960, Theme(&ThemeData::backgroundColor), "the light background beside the menu");
    // The high score box in yellow, the play button in green.
    const Box play = ScreenBox(*Menu<MainMenu>().playButton);
    // Sampled at half the button's width but just 12 pixels above its lower edge, to stay below
    // the caption.
    ExpectPixel(light, (play.xMin + play.xMax) / 2, play.yMin + 12, Color32(70, 167, 88), "the play button");

    Menu<MainMenu>().themeButton->onClick().Invoke();
    game.Step(kTransitionFrames);
    const SdlTest::Picture dark = Shot("main-dark.png");
    EXPECT_EQ(Contexts::sharedInstance().player().theme().current, "DarkTheme");
    ExpectPixel(dark, 20, 960, Theme(&ThemeData::backgroundColor), "the dark background beside the menu");
    // The expected colours above come from the theme service itself, so this compares the two
    // pictures directly and proves that the switch is visible.
    EXPECT_FALSE(Near(light.At(20, 960), dark.At(20, 960), 30));
}

TEST_F(ScreensScreenshotTest, TheInGameScreenLeavesTheBoardVisible) {
    ASSERT_TRUE(StartGame());
    game.Step(30);
    const SdlTest::Picture shot = Shot("in-game.png");
    ASSERT_TRUE(shot.valid());
    // The middle of the screen is the board's, not the menu's.
    const Color32 middle = shot.At(540, 960);
    const Color32 slate(43, 45, 66);
    EXPECT_FALSE(Near(middle, slate, 10));
    const Box score = ScreenBox(*Menu<InGameMenu>().score);
    // Since y counts from the bottom, the score's lower edge must be above 1536, in the top fifth
    // of a screen 1920 high.
    EXPECT_GT(score.yMin, 1920 * 0.8f) << "the score stands at the top";
    ExpectPixel(shot, score.xMin + 8, (score.yMin + score.yMax) / 2, slate, "the score's box");
}

TEST_F(ScreensScreenshotTest, ThePauseMenuTintsItsBackgroundOnAThemeEvent) {
    ASSERT_TRUE(StartGame());
    manager()->Present<PauseMenu>(false);
    game.Step(kTransitionFrames);
    (void)Shot("pause.png");
    Menu<PauseMenu>().themeButton->onClick().Invoke();
    game.Step(kTransitionFrames);
    const SdlTest::Picture shot = Shot("pause-dark.png");
    ASSERT_TRUE(shot.valid());
    // The dark theme's popup colour, 0.3 more transparent, over its background.
    const auto theme = GameServices::GetService<ThemeDataService>()->GetCurrentThemeData();
    // A copy, so lowering its alpha leaves the theme's own colour alone.
    Engine::Color tint = theme->popupBackgroundColor;
    tint.a -= 0.3f;
    const Engine::Color under = theme->backgroundColor;
    // Ordinary alpha blending, worked out per channel. With an alpha of 0.7 after the subtraction,
    // a tint channel of 0.2 over a background of 0.1 gives 0.14 + 0.03 = 0.17.
    const Color32 expected(Engine::Color(tint.r * tint.a + under.r * (1 - tint.a),
                                         tint.g * tint.a + under.g * (1 - tint.a),
                                         tint.b * tint.a + under.b * (1 - tint.a), 1.0f));
    ExpectPixel(shot, 20, 960, expected, "the tinted background");
    EXPECT_TRUE(Near(shot.At(150, 960), Color32(255, 255, 255), 4)) << "the panel";
}

TEST_F(ScreensScreenshotTest, SettingsAndCreditsShowOverTheMainMenu) {
    manager()->Present<SettingsMenu>(false);
    game.Step(kTransitionFrames);
    const SdlTest::Picture settings = Shot("settings.png");
    ASSERT_TRUE(settings.valid());
    const Box support = ScreenBox(*Menu<SettingsMenu>().supportButton);
    ExpectPixel(settings, support.xMin + 30, support.yMin + 12, Color32(70, 167, 88), "the contact button");

    // Settings has to be gone before the credits are measured: its white panel would otherwise
    // satisfy the count of white pixels by itself.
    Menu<SettingsMenu>().closeButton->onClick().Invoke();
    game.Step(kTransitionFrames);
    manager()->Present<CreditsMenu>(false);
    game.Step(kTransitionFrames + 360);  // six seconds into the rise
    const SdlTest::Picture credits = Shot("credits.png");
    const SdlTest::Found white =
        SdlTest::Find(credits, [](Color32 c) { return c.r > 230 && c.g > 230 && c.b > 230; });
    EXPECT_GT(white.count, 500) << "the credits text is on screen";
}

// The settings panel fits its rows: read from the picture, the white panel reaches from its top
// edge to a margin below the last row ("contact us"), that margin being the one above the title,
// and every row, the close control included, lies whole inside it.
// A popup's panel keeps the same margin above its title and below its last row, and every row is
// drawn whole inside it.
TEST_F(ScreensScreenshotTest, APopupPanelEndsItsMarginBelowItsLastRow) {
    struct Case {
        const char* name;
        // Returns a bool because GoogleTest's ASSERT macros need a function returning void. The
        // loop asserts on the result instead.
        std::function<bool()> present;
        // Called after present, so the buttons are looked up on the open menu. The first entry
        // anchors the bottom margin; the order of the others does not matter.
        std::function<std::vector<std::pair<const char*, const Engine::Button*>>()>
            rows;  // the last row first
        std::function<void()> close;
    };
    // Settings comes first because the pause case starts a game, and its close function shuts just
    // the pause menu.
    const Case cases[] = {
        {"settings",
         [this] {
             manager()->Present<SettingsMenu>(false);
             return true;
         },
         [this] {
             SettingsMenu& m = Menu<SettingsMenu>();
             return std::vector<std::pair<const char*, const Engine::Button*>>{
                 {"contact us", m.supportButton.Get()},
                 {"sound", m.soundButton.Get()},
                 {"haptics", m.hapticButton.Get()},
                 {"privacy", m.privacyPolicyButton.Get()},
                 {"close", m.closeButton.Get()}};
         },
         [this] { manager()->Close<SettingsMenu>(); }},
        {"pause",
         [this] {
             if (!StartGame()) {
                 return false;
             }
             manager()->Present<PauseMenu>(false);
             return true;
         },
         [this] {
             PauseMenu& m = Menu<PauseMenu>();
             return std::vector<std::pair<const char*, const Engine::Button*>>{
                 {"sound", m.soundButton.Get()},    {"theme", m.themeButton.Get()},
                 {"haptics", m.hapticButton.Get()}, {"resume", m.resumeButton.Get()},
                 {"retry", m.retryButton.Get()},    {"home", m.homeButton.Get()}};
         },
         [this] { manager()->Close<PauseMenu>(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.present());
        game.Step(kTransitionFrames);
        const SdlTest::Picture shot = Shot(std::string(c.name) + "-panel.png");
        ASSERT_TRUE(shot.valid());
        const auto rows = c.rows();
        const Engine::Button* last = rows.front().second;
        // The panel is found as the last row's direct parent, and the title is then sought among
        // that panel's direct children. Nesting either one deeper in the layout would break this
        // lookup.
        Engine::Transform* panel = last->transform()->parent();
        ASSERT_NE(panel, nullptr);
        const Engine::RichLabel* title = nullptr;
        for (int i = 0; i < panel->childCount(); ++i) {
            if (panel->GetChild(i)->gameObject()->name() == "Title") {
                title = panel->GetChild(i)->gameObject()->GetComponent<Engine::RichLabel>();
            }
        }
        ASSERT_NE(title, nullptr);
        const Box lastRow = ScreenBox(*last);
        const Box heading = ScreenBox(*title);
        // Rows can differ in width, so the leftmost edge of them all decides where the sampling
        // column stands.
        float left = lastRow.xMin;
        for (const auto& row : rows) {
            left = std::min(left, ScreenBox(*row.second).xMin);
        }

        // The panel's paper along a column between its left edge and the rows, from the screen's
        // middle up and down as far as it stays white.
        const auto paper = [&](float y) { return Near(shot.At(left - 40.0f, y), Color32(255, 255, 255), 2); };
        // Halfway between the last row's top and the title's bottom: with 600 and 1300 the walk
        // starts at 950. It must start on the panel, or neither edge can be found.
        const float middle = (lastRow.yMax + heading.yMin) / 2.0f;
        ASSERT_TRUE(paper(middle)) << "no panel at the middle of the screen";
        float bottom = middle;
        // Moves one pixel at a time while the next one is still white, so bottom ends on the last
        // white sample. The screen's edge stops the walk if the white never ends.
        while (bottom > 0.0f && paper(bottom - 1.0f)) {
            bottom -= 1.0f;
        }
        float top = middle;
        while (top < 1920.0f && paper(top + 1.0f)) {
            top += 1.0f;
        }
        const float margin = top - heading.yMax;
        EXPECT_NEAR(margin, 40.0f, 3.0f) << "the margin above the title";
        // Compared with the margin measured at the top, not with 40: if that came out as 42,
        // anything from 39 to 45 passes here.
        EXPECT_NEAR(lastRow.yMin - bottom, margin, 3.0f)
            << "the panel's bottom edge at " << bottom << ", the last row's bottom at " << lastRow.yMin;

        for (const auto& [what, button] : rows) {
            SCOPED_TRACE(what);
            const Box box = ScreenBox(*button);
            EXPECT_GE(box.yMin, bottom);
            // top is the last white sample, and the panel's real edge can lie up to a pixel above
            // it.
            EXPECT_LE(box.yMax, top + 1.0f);
            // Drawn whole: its own colour just inside its lowest and highest rows, in its middle
            // column (clear of the rounded corners, above and below the caption).
            const Color32 colour = Color32(button->GetComponent<Engine::Image>()->color());
            const float x = (box.xMin + box.xMax) / 2.0f;
            ExpectPixel(shot, x, box.yMin + 3.0f, colour, "the row's bottom");
            ExpectPixel(shot, x, box.yMax - 3.0f, colour, "the row's top");
        }
        c.close();
        game.Step(kTransitionFrames);
    }
}

// The sound and haptic switches draw a glyph that changes with the switch: white waves or
// vibration marks while on, a red cross or slash while off.
TEST_F(ScreensScreenshotTest, TheSwitchGlyphsShowWhetherSoundAndHapticsAreOn) {
    manager()->Present<SettingsMenu>(false);
    game.Step(kTransitionFrames);
    SettingsMenu& settings = Menu<SettingsMenu>();
    // Taken before either click, so this picture stands for both switches on, and the clicks below
    // turn them off.
    const SdlTest::Picture on = Shot("switches-on.png");
    settings.soundButton->onClick().Invoke();
    settings.hapticButton->onClick().Invoke();
    game.Step();
    const SdlTest::Picture off = Shot("switches-off.png");
    ASSERT_TRUE(on.valid() && off.valid());
    const Color32 red(229, 72, 77);
    for (Engine::Image* icon : {settings.soundIcon.Get(), settings.hapticIcon.Get()}) {
        SCOPED_TRACE(icon->gameObject()->name());
        const Box box = ScreenBox(*icon);
        int changed = 0;
        int whiteOn = 0;
        int redOn = 0;
        int redOff = 0;
        // Starting half a pixel in samples pixel centres: a box from 100 to 148 is read at 100.5
        // up to 147.5, 48 samples.
        for (float y = box.yMin + 0.5f; y < box.yMax; y += 1.0f) {
            for (float x = box.xMin + 0.5f; x < box.xMax; x += 1.0f) {
                const Color32 a = on.At(x, y);
                const Color32 b = off.At(x, y);
                // The wide tolerance keeps slight shading differences from counting as a change.
                changed += Near(a, b, 24) ? 0 : 1;
                whiteOn += Near(a, Color32(255, 255, 255), 8) ? 1 : 0;
                redOn += Near(a, red, 16) ? 1 : 0;
                redOff += Near(b, red, 16) ? 1 : 0;
            }
        }
        // The limits are shares of the icon's area, so they hold at any icon size. For 48 by 48,
        // or 2304 pixels, they ask for at least 346 white, 185 changed and 93 red.
        const float area = (box.xMax - box.xMin) * (box.yMax - box.yMin);
        EXPECT_GT(whiteOn, area * 0.15f) << "the glyph is drawn in white";
        EXPECT_GT(changed, area * 0.08f) << "on and off look alike";
        // Exactly zero, so the red counted in the second picture can only have come from switching
        // off.
        EXPECT_EQ(redOn, 0) << "no off mark while on";
        EXPECT_GT(redOff, area * 0.04f) << "the off mark";
    }
}

}  // namespace
