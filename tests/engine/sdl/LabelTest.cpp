/*
 * Draws labels through the window's painter on a black offscreen picture, reads the pixels back
 * and measures where the text landed. Each test fills a LabelData, gets a picture from Draw and
 * hands it to Find with a colour predicate; the box, row counts and bands that come back are then
 * held against the label's rectangle. Pixels and rectangles share one coordinate system, screen
 * pixels with y up, so the tests compare them directly.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/Font.h"
#include "engine/Rendering/LabelData.h"
#include "engine/sdl/TextRun.h"
#include "tests/engine/sdl/SdlTestSupport.h"

namespace {

using Engine::Color32;
using Engine::LabelData;
using Engine::Rect;
using Engine::TextAlignment;
using Engine::Sdl::TextRun;

// The pixels of a picture that match, in screen pixels (y up): how many, where, and the longest
// count on one row.
struct Found {
    int count = 0;
    // The limits start inside out, so the first match sets all four. With no match they stay that
    // way, and a check such as xMax <= limit passes on an empty picture, which is why count has to
    // be checked first.
    float xMin = 1e9f, xMax = -1e9f, yMin = 1e9f, yMax = -1e9f;
    int bestRowCount = 0;
    float bestRowY = 0;
    int bands = 0;  // runs of rows that have matches (lines of text without descenders)
    float width() const { return xMax - xMin; }
    float height() const { return yMax - yMin; }
    float centerX() const { return (xMin + xMax) * 0.5f; }
    float centerY() const { return (yMin + yMax) * 0.5f; }
};

Found Find(const SdlTest::Picture& picture, const std::function<bool(Color32)>& match) {
    Found f;
    bool previousRow = false;
    for (int row = 0; row < picture.height(); ++row) {
        int inRow = 0;
        // Row 0 is the top of the picture, so y is turned round and taken at the pixel's centre:
        // with a height of 200, row 0 gives 199.5 and row 199 gives 0.5.
        const float y = static_cast<float>(picture.height() - row) - 0.5f;
        for (int column = 0; column < picture.width(); ++column) {
            if (match(picture.Pixel(column, row))) {
                const float x = column + 0.5f;
                ++f.count;
                ++inRow;
                f.xMin = std::min(f.xMin, x);
                f.xMax = std::max(f.xMax, x);
                f.yMin = std::min(f.yMin, y);
                f.yMax = std::max(f.yMax, y);
            }
        }
        // A band starts only where a matching row follows an empty one, so a line of text counts
        // once however many rows it covers.
        if (inRow > 0 && !previousRow) {
            ++f.bands;
        }
        previousRow = inRow > 0;
        if (inRow > f.bestRowCount) {
            f.bestRowCount = inRow;
            f.bestRowY = y;
        }
    }
    return f;
}

bool Bright(Color32 c) {
    return c.r > 160 && c.g > 160 && c.b > 160;
}

class LabelTest : public SdlTest::SdlPlayerTest {
protected:
    void SetUp() override {
        SdlTest::SdlPlayerTest::SetUp();
        OpenOffscreen(400, 200);
        MakeCamera({0, 0, 0}, 1.0f);
    }
    // A fresh frame with the label drawn on it, read back.
    SdlTest::Picture Draw(const LabelData& label, Rect rect, std::vector<TextRun> runs = {}) {
        // The new frame has to come first: it clears away the label of an earlier call, and this
        // label goes on top of it before the read-back.
        Frames(1);
        platform.window().painter().DrawLabel(label, runs, rect);
        return Shot();
    }
};

TEST_F(LabelTest, RunsKeepTheirColoursAndAnUnderlinedRunIsUnderlined) {
    LabelData label;
    label.fontSize = 40;
    const SdlTest::Picture shot = Draw(label, {10, 60, 380, 120},
                                       {TextRun{"Red ", {1, 0, 0}, false}, TextRun{"Blue", {0, 0, 1}, true}});
    ASSERT_TRUE(shot.valid());
    const Found red = Find(shot, [](Color32 c) { return c.r > 160 && c.g < 80 && c.b < 80; });
    const Found blue = Find(shot, [](Color32 c) { return c.b > 160 && c.r < 80 && c.g < 80; });
    ASSERT_GT(red.count, 100);
    ASSERT_GT(blue.count, 100);
    EXPECT_LT(red.xMax, blue.xMin) << "the runs are drawn in reading order";
    // The underline: one row of blue as wide as the run, below the baseline of the other run.
    EXPECT_GE(blue.bestRowCount, static_cast<int>(blue.width() * 0.9f));
    // No letter of "Red" goes below the baseline, so its lowest pixel marks the baseline for this
    // comparison.
    EXPECT_LT(blue.bestRowY, red.yMin);
    EXPECT_LT(red.bestRowCount, static_cast<int>(red.width() * 0.9f)) << "the plain run has no underline";
}

TEST_F(LabelTest, AlignmentPlacesTheTextInItsRectangle) {
    // Spans x 50 to 350 and y 40 to 160, with its centre at (200, 100). The left top case
    // therefore wants xMin below 58 and yMax above 146.
    const Rect rect(50, 40, 300, 120);
    struct Case {
        const char* name;
        TextAlignment alignment;
        std::function<void(const Found&)> check;
    };
    const Case cases[] = {
        {"left top", TextAlignment::Left | TextAlignment::Top,
         [&](const Found& f) {
             EXPECT_LT(f.xMin - rect.xMin(), 8);
             EXPECT_LT(rect.yMax() - f.yMax, 14);
         }},
        {"center middle", TextAlignment::Center | TextAlignment::Middle,
         [&](const Found& f) {
             EXPECT_NEAR(f.centerX(), rect.center().x, 4);
             EXPECT_NEAR(f.centerY(), rect.center().y, 10);
         }},
        {"right bottom", TextAlignment::Right | TextAlignment::Bottom,
         [&](const Found& f) {
             EXPECT_LT(rect.xMax() - f.xMax, 6);
             EXPECT_LT(f.yMin - rect.yMin(), 14);
         }},
        {"baseline: first baseline on the middle", TextAlignment::Left | TextAlignment::Baseline,
         [&](const Found& f) { EXPECT_NEAR(f.yMin, rect.center().y, 2); }},
        {"capline: capitals' top on the middle", TextAlignment::Left | TextAlignment::Capline,
         [&](const Found& f) { EXPECT_NEAR(f.yMax, rect.center().y, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelData label;
        // Capitals without descenders: the lowest pixel is the baseline and the highest the top of
        // the capitals, which the baseline and capline cases measure.
        label.text = "HIM";
        label.fontSize = 30;
        label.alignment = c.alignment;
        const Found f = Find(Draw(label, rect), Bright);
        ASSERT_GT(f.count, 50);
        EXPECT_GE(f.xMin, rect.xMin());
        EXPECT_LE(f.xMax, rect.xMax());
        EXPECT_GE(f.yMin, rect.yMin());
        EXPECT_LE(f.yMax, rect.yMax());
        c.check(f);
    }
}

TEST_F(LabelTest, WordWrapBreaksBetweenWordsAndOnlyWhenSwitchedOn) {
    LabelData label;
    label.text = "one two three four five";
    label.fontSize = 24;
    const Rect narrow(20, 20, 130, 170);
    // Wrapping is not set here, so this draw relies on it being on in a new LabelData.
    const Found wrapped = Find(Draw(label, narrow), Bright);
    ASSERT_GT(wrapped.count, 50);
    EXPECT_LE(wrapped.xMax, narrow.xMax());
    EXPECT_GE(wrapped.bands, 3) << "three lines at least";

    label.wordWrap = false;
    const Found single = Find(Draw(label, narrow), Bright);
    EXPECT_GT(single.xMax, narrow.xMax()) << "one line, overflowing";
    // The dot of the i in "five" does not split the line into two bands, because taller letters
    // beside it fill the rows of the gap.
    EXPECT_EQ(single.bands, 1);

    label.text = "one\ntwo";  // an explicit break holds either way
    const Found broken = Find(Draw(label, narrow), Bright);
    EXPECT_EQ(broken.bands, 2);
}

TEST_F(LabelTest, AutoSizeTakesTheLargestSizeThatFits) {
    LabelData label;
    label.text = "Score 1234";
    label.autoSize = true;
    label.fontSizeMin = 8;
    label.fontSizeMax = 100;
    auto& text = platform.window().painter().text();
    const Rect small(20, 20, 150, 40);
    const Rect large(20, 20, 360, 160);
    const int inSmall = text.SizeFor(label, {}, small);
    const int inLarge = text.SizeFor(label, {}, large);
    EXPECT_GT(inSmall, 8);
    EXPECT_GT(inLarge, inSmall);
    EXPECT_LE(inLarge, 100);

    const Found f = Find(Draw(label, small), Bright);
    ASSERT_GT(f.count, 30);
    EXPECT_GE(f.xMin, small.xMin());
    EXPECT_LE(f.xMax, small.xMax());
    EXPECT_GE(f.yMin, small.yMin());
    EXPECT_LE(f.yMax, small.yMax());

    // Nothing fits in a sliver: the smallest size.
    EXPECT_EQ(text.SizeFor(label, {}, Rect(0, 0, 5, 5)), 8);
    // Without auto-size the label's own size.
    label.autoSize = false;
    label.fontSize = 27.4f;
    // The result is a whole number; 27.4 gives 27 by rounding as well as by cutting off, so the
    // test leaves open which is used.
    EXPECT_EQ(text.SizeFor(label, {}, small), 27);
}

TEST_F(LabelTest, LabelInAFontThatCannotBeOpenedIsReportedOnceAndNotDrawn) {
    LabelData label;
    label.text = "lost";
    label.font = std::make_shared<Engine::Font>("Gone", dir.Path() / "Gone.ttf", 0);
    // Three draws with the same font must log one error in total; logging on each draw would give
    // 3.
    for (int i = 0; i < 3; ++i) {
        const Found f = Find(Draw(label, {0, 0, 400, 200}), Bright);
        EXPECT_EQ(f.count, 0);
    }
    EXPECT_EQ(Log().Count(Engine::LogType::Error), 1u);
    EXPECT_TRUE(Log().Contains(Engine::LogType::Error, (dir.Path() / "Gone.ttf").string()));
}

}  // namespace
