/*
 * Checks the path from marked-up text to clickable positions. TextMarkup::Parse turns a string
 * into styled spans and a list of links, TextLayout::Lay breaks the spans into runs with boxes,
 * and RichLabel joins the two to find the link under a point. Helpers flatten each result into a
 * short string, so a whole case fits in one table row. Layout numbers depend on the text measurer:
 * headless metrics by default, and a measurer with uneven widths in one test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/Format.h"
#include "base/Hex.h"
#include "engine/Math/Color.h"
#include "engine/UI/Label.h"
#include "engine/UI/RichLabel.h"
#include "engine/UI/TextLayout.h"
#include "engine/UI/TextMarkup.h"
#include "tests/engine/EngineTestSupport.h"
#include "tests/engine/UiTestSupport.h"

namespace {

using Engine::LabelData;
using Engine::ParsedText;
using Engine::Rect;
using Engine::TextAlignment;
using Engine::TextLayout;
using Engine::TextMarkup;
using Engine::Vector2;
using EngineTest::MakeCanvas;
using EngineTest::MakeRect;
using EngineTest::PlayerTest;

// Eight upper-case digits in the order RRGGBBAA. The explicit length of 4 matters because a
// channel may be 0, which would end a C string early.
std::string Hex(Engine::Color c) {
    const Engine::Color32 b = c;
    const char bytes[4] = {static_cast<char>(b.r), static_cast<char>(b.g), static_cast<char>(b.b),
                           static_cast<char>(b.a)};
    return Base::ToUpperAscii(Base::HexLower(std::string_view(bytes, 4)));
}

// "text[c=RRGGBBAA,s=scale:offset,b,u,l=n]|..." with only the attributes that differ from plain text.
std::string Spans(const ParsedText& parsed) {
    // Attributes come in a fixed order (colour, size, bold, underline, link), so equal styling
    // gives equal text whatever the order of the tags.
    std::string out;
    for (const auto& span : parsed.spans) {
        std::vector<std::string> attrs;
        if (span.color) {
            attrs.push_back("c=" + Hex(*span.color));
        }
        // A size is kept as a factor on the label's size plus an offset, and 1 and 0 mean
        // unchanged. An absolute size has the factor 0, so 40 reads "0:40".
        if (span.sizeScale != 1 || span.sizeOffset != 0) {
            attrs.push_back(Base::Format("s={0}:{1}", span.sizeScale, span.sizeOffset));
        }
        if (span.bold) {
            attrs.push_back("b");
        }
        if (span.underline) {
            attrs.push_back("u");
        }
        // The number is an index into the parsed links; a negative one means the span belongs to
        // no link.
        if (span.link >= 0) {
            attrs.push_back(Base::Format("l={0}", span.link));
        }
        out += out.empty() ? "" : "|";
        out += span.text;
        if (!attrs.empty()) {
            out += "[";
            for (std::size_t i = 0; i < attrs.size(); ++i) {
                out += (i ? "," : "") + attrs[i];
            }
            out += "]";
        }
    }
    return out;
}

// Writes "id:first+count:text" per link, with positions in visible characters. "tosLink:9+5:Terms"
// starts after the nine characters of "Read the ".
std::string Links(const ParsedText& parsed) {
    std::string out;
    for (const auto& link : parsed.links) {
        out += Base::Format("{0}{1}:{2}+{3}:{4}", out.empty() ? "" : " ", link.id, link.firstCharacter,
                            link.characterCount, link.text);
    }
    return out;
}

TEST(TextMarkupTest, ReadsColourUnderlineBoldSizeAndLinks) {
    struct Case {
        const char* name;
        const char* markup;
        const char* spans;
        const char* links;
    };
    // Closing a tag returns to the enclosing style, so the text after the green part is red again.
    // Relative sizes build on the enclosing one: inside 40, "+10" gives 50 and "50%" gives 20,
    // while "-4" at the top level stays an offset from the label's size. Short colours double each
    // digit, so #0f08 becomes 00FF0088. An opening tag with an unreadable value remains as text,
    // but its closing tag then has nothing to close and is dropped, which still splits the span.
    const Case cases[] = {
        {"plain text", "plain", "plain", ""},
        {"bold and underline", "<b>bold</b> and <u>under</u>", "bold[b]| and |under[u]", ""},
        {"colours nest", "<color=#FF0000>red <color=#00FF0080>green</color> red</color>",
         "red [c=FF0000FF]|green[c=00FF0080]| red[c=FF0000FF]", ""},
        {"short and quoted colours",
         "<color=#f00>x</color><color=\"#0000FF\">y</color><color=#0f08>z</color>",
         "x[c=FF0000FF]|y[c=0000FFFF]|z[c=00FF0088]", ""},
        {"sizes: absolute, relative, percent, em",
         "<size=40>a<size=+10>b</size><size=50%>c</size></size><size=-4>d</size><size=2em>e</"
         "size><size=30px>f</size>",
         "a[s=0:40]|b[s=0:50]|c[s=0:20]|d[s=1:-4]|e[s=2:0]|f[s=0:30]", ""},
        {"links with and without quotes",
         "Read the <link=\"tosLink\">Terms</link> and <link=privacyPolicyLink>Policy</link>.",
         "Read the |Terms[l=0]| and |Policy[l=1]|.", "tosLink:9+5:Terms privacyPolicyLink:19+6:Policy"},
        {"a styled link as the legal texts write it",
         "tap <color=#1078FC><b><link=\"legalAds\">here</link></b></color>", "tap |here[c=1078FCFF,b,l=0]",
         "legalAds:4+4:here"},
        {"a link counts characters, not bytes", "\xC3\xA9<link=x>h\xC3\xA9llo</link>",
         "\xC3\xA9|h\xC3\xA9llo[l=0]", "x:1+5:h\xC3\xA9llo"},
        {"tag names in any case", "<B>caps</b>", "caps[b]", ""},
        {"an open tag runs to the end", "<u>open", "open[u]", ""},
        {"a closing tag with nothing open is dropped", "</b>stray</link>", "stray", ""},
        {"what is no tag stays as it stands", "a < b <unknown>x</unknown> <>",
         "a < b <unknown>x</unknown> <>", ""},
        {"a value it cannot read stays as it stands", "<color=red>x</color><size=big>y",
         "<color=red>x|<size=big>y", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ParsedText parsed = TextMarkup::Parse(c.markup);
        EXPECT_EQ(Spans(parsed), c.spans);
        EXPECT_EQ(Links(parsed), c.links);
    }
    // The visible text leaves the tags out and joins the spans.
    EXPECT_EQ(TextMarkup::Parse("<b>x</b> y").visible, "x y");
    // Plain skips the parsing and keeps the tags as ordinary characters.
    EXPECT_EQ(Spans(TextMarkup::Plain("<b>x</b>")), "<b>x</b>");
}

// "text@x,y,w,h" per run (boxes from the rectangle's lower-left corner).
std::string Runs(const Engine::LaidOutText& laid) {
    // A run's text may end in a space, which then stands right before the "@".
    std::string out;
    for (const auto& run : laid.runs) {
        out += Base::Format("{0}{1}@{2},{3},{4},{5}", out.empty() ? "" : " ", run.text, run.box.x, run.box.y,
                            run.box.width, run.box.height);
    }
    return out;
}

// Boxes count upwards from the bottom, so in a height of 100 the first line starts at 100 - 24 =
// 76, the next at 52 and the third at 28. At a width of 95, "aaaa bbbb" takes 90 and fits, and
// "cccc" moves down. At a width of 45, four characters of a long word fit and the rest goes on
// below.
TEST(TextLayoutTest, BreaksAlignsAndSizesLines) {
    // Headless metrics: a character advances half its size, a line is 1.2 times the size tall. At
    // size 20 that is 10 wide and 24 tall.
    struct Case {
        const char* name;
        const char* markup;
        Vector2 size;
        TextAlignment alignment;
        bool wrap;
        const char* runs;
        // Checked apart from the runs because an empty line counts as a line but produces no run.
        int lines;
    };
    constexpr auto TopLeft = TextAlignment::Left | TextAlignment::Top;
    // Centring "ab" leaves (100 - 20) / 2 = 40 at the side and (100 - 24) / 2 = 38 below.
    // Justifying "aa bb" in 75 puts the 25 left over into its one space, so "aa " grows from 30 to
    // 55 and "bb" starts there; the last line keeps its natural width unless the alignment is
    // Flush. With "+20" the B has size 40, is 20 wide and 48 tall, and the small letter's box
    // takes on the height of its line.
    const Case cases[] = {
        {"one line, top left", "Hello", {300, 100}, TopLeft, true, "Hello@0,76,50,24", 1},
        {"wrapping before the word that does not fit; the space there is dropped",
         "aaaa bbbb cccc",
         {95, 100},
         TopLeft,
         true,
         "aaaa bbbb@0,76,90,24 cccc@0,52,40,24",
         2},
        {"without wrapping the line runs on",
         "aaaa bbbb cccc",
         {95, 100},
         TopLeft,
         false,
         "aaaa bbbb cccc@0,76,140,24",
         1},
        {"a word wider than the line breaks at the edge",
         "abcdefghij",
         {45, 100},
         TopLeft,
         true,
         "abcd@0,76,40,24 efgh@0,52,40,24 ij@0,28,20,24",
         3},
        {"line breaks, an empty line included",
         "a\n\nb",
         {300, 100},
         TopLeft,
         true,
         "a@0,76,10,24 b@0,28,10,24",
         3},
        {"centred in both directions",
         "ab",
         {100, 100},
         TextAlignment::Center | TextAlignment::Middle,
         true,
         "ab@40,38,20,24",
         1},
        {"right and bottom",
         "ab",
         {100, 100},
         TextAlignment::Right | TextAlignment::Bottom,
         true,
         "ab@80,0,20,24",
         1},
        {"baseline, geometry and capline centre the block",
         "ab",
         {100, 100},
         TextAlignment::CenterGeoAligned | TextAlignment::Geometry,
         true,
         "ab@40,38,20,24",
         1},
        {"styles split the runs",
         "a<b>b</b>c",
         {300, 100},
         TopLeft,
         true,
         "a@0,76,10,24 b@10,76,10,24 c@20,76,10,24",
         1},
        {"justified spreads the spaces of wrapped lines",
         "aa <b>bb</b> cc dd",
         {75, 100},
         TextAlignment::Justified | TextAlignment::Top,
         true,
         "aa @0,76,55,24 bb@55,76,20,24 cc dd@0,52,50,24",
         2},
        {"flush spreads the last line too",
         "aa <b>bb</b>",
         {75, 100},
         TextAlignment::Flush | TextAlignment::Top,
         true,
         "aa @0,76,55,24 bb@55,76,20,24",
         1},
        {"a larger size makes its line taller",
         "<size=+20>B</size>s",
         {300, 100},
         TopLeft,
         true,
         "B@0,52,20,48 s@20,52,10,48",
         1},
        {"nothing to lay out", "", {100, 100}, TopLeft, true, "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelData settings;
        settings.fontSize = 20;
        settings.alignment = c.alignment;
        settings.wordWrap = c.wrap;
        const auto laid = TextLayout::Lay(TextMarkup::Parse(c.markup), settings, c.size);
        EXPECT_EQ(Runs(laid), c.runs);
        EXPECT_EQ(laid.lineCount, c.lines);
    }
}

// The size is searched between fontSizeMin and fontSizeMax, and the smallest is used even when the
// text does not fit at that size.
TEST(TextLayoutTest, AutomaticSizingPicksTheLargestSizeThatFits) {
    struct Case {
        const char* name;
        const char* text;
        Vector2 size;
        bool wrap;
        float min, max, expected;
    };
    // A height of 30 allows 30 / 1.2 = 25. Five characters of half the size in a width of 100
    // allow 100 / 2.5 = 40. With wrapping, "aa aa" also needs 2.5 times the size, so up to 40
    // there are two lines, 96 tall; any larger size leaves one word per line, and four lines no
    // longer fit in 100.
    const Case cases[] = {
        {"the height limits it", "Hello", {1000, 30}, false, 10, 50, 25},
        {"the width limits it without wrapping", "Hello", {100, 1000}, false, 10, 50, 40},
        {"everything fits at the largest size", "Hi", {1000, 1000}, false, 10, 50, 50},
        {"nothing fits: the smallest", "Hello", {10, 10}, false, 10, 50, 10},
        {"with wrapping, the size that still fits two lines of two words",
         "aa aa aa aa",
         {100, 100},
         true,
         10,
         100,
         40},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LabelData settings;
        settings.autoSize = true;
        settings.fontSizeMin = c.min;
        settings.fontSizeMax = c.max;
        settings.wordWrap = c.wrap;
        const auto laid = TextLayout::Lay(TextMarkup::Parse(c.text), settings, c.size);
        EXPECT_NEAR(laid.fontSize, c.expected, 0.01f);
        // At the smallest size the text may overflow: "Hello" at 10 is 12 tall in a box of 10. The
        // extent is therefore compared only above the minimum.
        if (c.expected > c.min) {
            EXPECT_LE(laid.extent.y, c.size.y + 1e-3f);
        }
    }
}

// Narrow 'i', wide 'W', everything else half the size; lines the size tall.
class TestMeasurer final : public Engine::ITextMeasurer {
public:
    // Bold widens a character by a fifth: 'W' at size 20 advances 20, or 24 in bold. The font is
    // ignored, so null will do.
    float Advance(const Engine::Font*, float size, bool bold, char32_t c) const override {
        const float w = c == U'i' ? 0.25f : (c == U'W' ? 1.0f : 0.5f);
        return size * w * (bold ? 1.2f : 1.0f);
    }
    // One size per line instead of the headless 1.2, so that a layout still using the old metrics
    // shows up in the heights as well.
    float LineHeight(const Engine::Font*, float size) const override { return size; }
};

using RichLabelTest = PlayerTest;

TEST_F(RichLabelTest, TheLinkUnderAPointIsWhereItsTextIsLaidOut) {
    // A 400 x 100 label in the middle of a 1000 x 2000 overlay: its lower-left corner at (300, 950).
    Engine::Canvas* canvas = MakeCanvas("Canvas");
    auto* label =
        MakeRect("Body", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0})
            ->gameObject()
            ->AddComponent<Engine::RichLabel>();
    label->fontSize(20);
    label->text("Read the <link=\"tosLink\">Terms</link>\nand <b><link=\"legalAds\">ads</link></b>");
    ASSERT_EQ(label->links().size(), 2u);
    EXPECT_EQ(label->links()[0].id, "tosLink");
    // Line 1 (y 1026..1050): "Read the " 300..390, "Terms" 390..440. Line 2 (1002..1026): "and " then "ads".
    struct Case {
        const char* name;
        Vector2 point;
        int link;
    };
    // Points are in canvas coordinates, not relative to the label. "and " ends at 340, so 345
    // falls on "ads"; 441 lies just past the end of "Terms" at 440.
    const Case cases[] = {
        {"on the first link", {400, 1040}, 0},
        {"on its last letter", {439, 1027}, 0},
        {"before it", {350, 1040}, -1},
        {"after it", {441, 1040}, -1},
        {"on the second line's link", {345, 1010}, 1},
        {"below the text", {400, 980}, -1},
        {"outside the label", {100, 100}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(label->FindIntersectingLink(c.point, nullptr), c.link);
    }

    // The text moves with the label; the layout follows its rectangle and alignment.
    label->alignment(TextAlignment::Right | TextAlignment::Top);
    // The line is 14 characters, 140 wide, and now runs from 560 to 700. "Terms" covers 650 to
    // 700, and the old point at 400 has no text under it.
    EXPECT_EQ(label->FindIntersectingLink({690, 1040}, nullptr), 0);  // "Terms" now ends at the right edge
    EXPECT_EQ(label->FindIntersectingLink({400, 1040}, nullptr), -1);

    // Another measurer (a window back end's fonts) moves where the link lies.
    TextLayout::SetMeasurer(std::make_shared<TestMeasurer>());
    // Back to the left, so that the positions again count from the label's edge at 300. The
    // measurer belongs to TextLayout, and the label picks it up without being told.
    label->alignment(TextAlignment::Left | TextAlignment::Top);
    label->text("iiii <link=\"w\">WW</link>");  // "iiii " is 4 * 5 + 10 = 30 wide, the link 40
    // 335 is 35 into the label, inside the link's 30 to 70; 325 is 25 into it, on the space before
    // the link.
    EXPECT_EQ(label->FindIntersectingLink({335, 1045}, nullptr), 0);
    EXPECT_EQ(label->FindIntersectingLink({325, 1045}, nullptr), -1);
    EXPECT_EQ(label->layout().runs.back().box, Rect(30, 80, 40, 20));

    // A plain label shows the markup as it stands and has no links.
    auto* plain =
        MakeRect("Plain", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 100}, {0, 0})
            ->gameObject()
            ->AddComponent<Engine::Label>();
    plain->text("<b>x</b>");
    EXPECT_FALSE(plain->richText());
    EXPECT_EQ(plain->layout().runs.at(0).text, "<b>x</b>");
    EXPECT_FALSE(plain->layout().runs.at(0).bold);
}

TEST_F(RichLabelTest, PreferredSizesAndColoursOfTheRuns) {
    Engine::Canvas* canvas = MakeCanvas("Canvas");
    auto* label =
        MakeRect("Body", canvas->transform(), {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {0, 0})
            ->gameObject()
            ->AddComponent<Engine::RichLabel>();
    label->fontSize(20);
    label->text("aaaa bbbb <color=#FF000080>cccc</color>");
    label->color({0, 0, 1, 0.5f});
    // The preferred width is that of the unwrapped text, 14 characters of 10, although the label
    // itself is just 100 wide.
    EXPECT_EQ(label->preferredWidth(), 140);
    EXPECT_EQ(label->preferredHeight(), 48);  // two lines at a width of 100
    const auto& runs = label->layout().runs;
    ASSERT_EQ(runs.size(), 2u);  // "aaaa bbbb" and, wrapped, "cccc"
    // A run without a colour tag takes the label's colour.
    EXPECT_EQ(runs[0].color, Engine::Color(0, 0, 1, 0.5f));
    // 0.5 * 128 / 255 is about 0.25. Only the alpha is combined; red, green and blue come from the
    // tag, hence a red of 1 on a blue label.
    EXPECT_NEAR(runs[1].color.a, 0.5f * 128.0f / 255.0f, 1e-6f);  // the tag's alpha times the label's
    EXPECT_EQ(runs[1].color.r, 1.0f);
    // Colouring the runs leaves the label's own colour as it was set.
    EXPECT_EQ(label->data().color, Engine::Color(0, 0, 1, 0.5f));
}

}  // namespace
