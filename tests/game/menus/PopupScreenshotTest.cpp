// The popups as the screen shows them, read back from offscreen screenshots of the phone layout.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "engine/UI/RichLabel.h"
#include "engine/sdl/SdlPlatform.h"
#include "game/menus/ClearColorRewardedPopup.h"
#include "game/menus/FailedPopup.h"
#include "game/menus/GenericDialog.h"
#include "game/menus/UIUtils.h"
#include "game/model/Game/GameContext.h"
#include "game/rules/EntityService.h"
#include "game/rules/Services/GameServices.h"
#include "game/rules/Services/ThemeData.h"
#include "game/rules/Services/ThemeDataService.h"
#include "tests/engine/sdl/SdlTestSupport.h"
#include "tests/game/menus/PopupTestSupport.h"

namespace {

using namespace Corvane::MenuSystem;
using Engine::Color32;
using SdlTest::Near;
using SdlTest::Picture;

// A screen rectangle in pixels, y up.
struct Area {
    // The order matters: the brace initialisers below rely on minimum x, minimum y, maximum x,
    // maximum y.
    float xMin, yMin, xMax, yMax;
    // The edges count as inside. An area whose minimum lies above its maximum holds no point.
    bool Holds(float x, float y) const { return x >= xMin && x <= xMax && y >= yMin && y <= yMax; }
};

// Corner 0 serves as the minimum and corner 2 as the maximum, which is right while the element is
// not rotated. The world values are used directly as screen pixels.
Area AreaOf(const Engine::Behaviour* element) {
    const auto corners = element->GetComponent<Engine::RectTransform>()->GetWorldCorners();
    return {corners[0].x, corners[0].y, corners[2].x, corners[2].y};
}

// The pixels that match inside the area, and their bounds.
struct Count {
    int inside = 0;
    // The bounds start inverted so that the first match sets all four sides through min and max.
    // Without a match they stay inverted, and 1e9 lies outside the rectangle of any label.
    Area bounds{1e9f, 1e9f, -1e9f, -1e9f};
};

// Tests each pixel by its centre and gathers the count and bounds in one pass. The bounds are
// therefore pixel centres too, half a pixel inside the outer edges of the matching pixels.
Count CountIn(const Picture& shot, const Area& area, const std::function<bool(Color32)>& match) {
    Count c;
    for (int row = 0; row < shot.height(); ++row) {
        // Picture rows run downwards while Area has y up, so the row is flipped. With a height of
        // 1920, row 0 lies at y = 1919.5 and row 1919 at y = 0.5.
        const float y = static_cast<float>(shot.height() - row) - 0.5f;
        if (y < area.yMin || y > area.yMax) {
            continue;
        }
        for (int column = 0; column < shot.width(); ++column) {
            const float x = column + 0.5f;
            if (area.Holds(x, y) && match(shot.Pixel(column, row))) {
                ++c.inside;
                c.bounds = {std::min(c.bounds.xMin, x), std::min(c.bounds.yMin, y),
                            std::max(c.bounds.xMax, x), std::max(c.bounds.yMax, y)};
            }
        }
    }
    return c;
}

// The colour over what was behind it.
Color32 Over(Engine::Color c, Color32 behind) {
    // Blends in floats and returns an opaque colour. Black at alpha 0.7 over a white pixel leaves
    // 0.3 of each channel, about 76 of 255.
    const Engine::Color b = behind;
    return Color32(Engine::Color(c.r * c.a + b.r * (1.0f - c.a), c.g * c.a + b.g * (1.0f - c.a),
                                 c.b * c.a + b.b * (1.0f - c.a), 1.0f));
}

// The blended edges of the glyphs fall below this limit, so counts made with it are lower than the
// full extent of the text.
bool White(Color32 c) {
    return c.r > 235 && c.g > 235 && c.b > 235;
}

// Returns the first label of that name under the menu, or null if there is none, so the caller has
// to check the result.
Engine::RichLabel* LabelNamed(Menu* menu, const std::string& name) {
    for (Engine::RichLabel* label : menu->gameObject()->GetComponentsInChildren<Engine::RichLabel>(false)) {
        if (label->name() == name) {
            return label;
        }
    }
    return nullptr;
}

class PopupScreenshotTest : public PopupTest::PopupSceneTest {
protected:
    // The driver variables must be set before the platform opens, and the 1 replaces values
    // already in the environment. The base set-up comes before Open because the platform is opened
    // on the player of the booted game.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        PopupSceneTest::SetUp();
        Engine::WindowSettings settings;
        // The window takes the size of the harness's screen, so that coordinates from the layout
        // can be looked up in the picture without scaling.
        settings.width = GameTestSupport::GameHarness::kScreenWidth;
        settings.height = GameTestSupport::GameHarness::kScreenHeight;
        settings.offscreen = true;
        ASSERT_TRUE(platform.Open(game.player(), settings));
    }
    // The platform was opened on the game's player, so it closes before the base fixture is taken
    // down.
    void TearDown() override {
        platform.Close();
        PopupSceneTest::TearDown();
    }

    Picture Shot(const std::string& name) {
        const std::filesystem::path file = dir.Path() / (name + ".png");
        // A fatal assertion can't be used in a function that returns a value, so a failed capture
        // is recorded here and the tests stop on valid(). The name becomes the file name, so each
        // shot within a test needs its own.
        EXPECT_TRUE(platform.screenshots().Capture(file));
        return Picture(file);
    }
    std::shared_ptr<const ThemeData> Theme() { return GameServices::ThemeData()->GetCurrentThemeData(); }

    Engine::Sdl::SdlPlatform platform;
    TestSupport::TempDir dir;
};

TEST_F(PopupScreenshotTest, EachPopupTintsTheScreenAndDrawsItsTitleInsideItsRectangle) {
    // This is the harness's own main, which starts a level. The fixture's FakeMain member would
    // merely note the call.
    game.main().Play("default");
    ASSERT_TRUE(game.StepUntil([this] { return game.contexts().game().hasGameSession(); }, 30));
    // The board should be at rest before the first shot, since the tint of each popup is later
    // computed over the pixels of that picture.
    game.Step(30);
    const Picture before = Shot("before");
    ASSERT_TRUE(before.valid());
    const auto theme = Theme();
    struct Case {
        const char* popup;
        const char* label;
        Engine::Color tint;
    };
    // The outer background of the rewarded popup is the theme colour with 0.3 taken off its alpha,
    // so it needs an expected tint of its own.
    Engine::Color lighter = theme->popupBackgroundColor;
    lighter.a -= 0.3f;
    // Four popups take their tint from the theme and three use a fixed black at alpha 0.7.
    // GenericDialog has no title, so its body label is checked instead.
    const std::vector<Case> cases = {
        {"FailedPopup", "Title", theme->popupBackgroundColor},
        {"RateUsPopup", "Title", theme->popupBackgroundColor},
        {"ClearColorRewardedPopup", "Title", lighter},
        {"GenericDialog", "Text", theme->popupBackgroundColor},
        {"GenericPopup", "Title", Engine::Color(0.0f, 0.0f, 0.0f, 0.7f)},
        {"ContinuePopup", "Title", Engine::Color(0.0f, 0.0f, 0.0f, 0.7f)},
        {"TutorialMenu", "Title", Engine::Color(0.0f, 0.0f, 0.0f, 0.7f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.popup);
        const std::string name = c.popup;
        // These two popups get their texts and callback through UIUtils. The others need no
        // content from the caller and are presented by name.
        if (name == "GenericDialog") {
            UIUtils::ShowCustomDialog("Video failed to load. Try again later.");
        } else if (name == "GenericPopup") {
            UIUtils::ShowCustomPopup(
                "Free Gift", "A present for you", nullptr, "Collect", [] {}, true);
        } else {
            manager->Present(name, false);
        }
        // The shot has to wait for the end of the fade, because a half faded tint would not match
        // the expected colour.
        game.Step(kTransitionFrames);
        const Picture shot = Shot(name);
        ASSERT_TRUE(shot.valid());

        // A corner of the screen, outside every card: the tint over what was there before.
        for (const Engine::Vector2 corner :
             {Engine::Vector2(12.0f, 12.0f), Engine::Vector2(1068.0f, 1908.0f)}) {
            // The base is the picture without popups, so this holds only if the popup of the
            // previous case has fully gone. The tolerance of 4 per comparison leaves room for
            // rounding in the blend.
            const Color32 expected = Over(c.tint, before.At(corner.x, corner.y));
            EXPECT_TRUE(Near(shot.At(corner.x, corner.y), expected, 4))
                << SdlTest::Text(shot.At(corner.x, corner.y)) << " instead of " << SdlTest::Text(expected);
        }

        // The label's white text: plenty of it, all inside its rectangle.
        Menu* popup = manager->GetPresentingPopup();
        ASSERT_NE(popup, nullptr);
        Engine::RichLabel* label = LabelNamed(popup, c.label);
        ASSERT_NE(label, nullptr);
        const Area area = AreaOf(label);
        // The search reaches 12 pixels beyond the label on each side. Counting within the label
        // alone could never show text that spills over its edge.
        const Area around{area.xMin - 12.0f, area.yMin - 12.0f, area.xMax + 12.0f, area.yMax + 12.0f};
        const Count text = CountIn(shot, around, White);
        // Besides proving that text was drawn, a count above zero means that the bounds checked
        // next come from real pixels.
        EXPECT_GT(text.inside, 400);
        // Both opposite corners of the bounds lying inside the label is enough to place the whole
        // bounding rectangle inside it.
        EXPECT_TRUE(area.Holds(text.bounds.xMin, text.bounds.yMin) &&
                    area.Holds(text.bounds.xMax, text.bounds.yMax))
            << "text from (" << text.bounds.xMin << ", " << text.bounds.yMin << ") to (" << text.bounds.xMax
            << ", " << text.bounds.yMax << ")";

        // Closing and waiting restores the bare screen, on which the next case's corner comparison
        // and its lookup of the presenting popup depend.
        manager->Close(name);
        game.Step(kTransitionFrames);
    }
    // Every popup gone, the screen is as it was.
    const Picture after = Shot("after");
    EXPECT_TRUE(Near(after.At(540.0f, 960.0f), before.At(540.0f, 960.0f), 2));
}

TEST_F(PopupScreenshotTest, TheOffersQuestionDrawsTheColourNameInItsColour) {
    game.main().Play("default");
    ASSERT_TRUE(game.StepUntil([this] { return game.contexts().game().boardEntity() != nullptr; }, 30));
    // Four blocks of colour 2 go to the cells from (2, 6) to (5, 6), to make it the colour with
    // the most blocks, which the offer names.
    for (int x = 2; x < 6; ++x) {
        ASSERT_NE(EntityService::singleton().CreateBlock(game.contexts().game().boardEntity(), "normal_block",
                                                         IntVector2(x, 6), 2),
                  nullptr);
    }
    // The new blocks are processed and drawn before the popup appears, since it picks its colour
    // at that moment.
    game.Step(30);
    auto* popup = Show<ClearColorRewardedPopup>();
    const Picture shot = Shot("offer");
    ASSERT_TRUE(shot.valid());
    // The index into the theme's piece colours is the same 2 that was given to CreateBlock.
    const Engine::Color32 green(Theme()->pieceColors[2].color);
    // A narrow tolerance leaves out most glyph edges, which are mixed with the background.
    const auto isGreen = [green](Color32 c) { return Near(c, green, 6); };
    // The colour's name (and its underline) inside the question's rectangle.
    const Area question = AreaOf(popup->descriptionText.Get());
    EXPECT_GT(CountIn(shot, question, isGreen).inside, 300);
    // The picture's blocks in the same colour.
    const Count block = CountIn(shot, AreaOf(popup->blocks.front().Get()), isGreen);
    // A threshold of 10,000 pixels calls for a filled block; an outline or a small icon in the
    // right colour would not reach it.
    EXPECT_GT(block.inside, 100 * 100);
    // The rest of the question stays white, so the colour tag must end after the name.
    EXPECT_GT(CountIn(shot, question, White).inside, 1000);
}

}  // namespace
