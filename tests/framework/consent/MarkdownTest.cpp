/*
 * Checks how Markdown becomes a rich text markup string, at two levels. A table of cases runs
 * Util::MarkDownToRichText from text to text, while the RichTextFormatter tests prepare a cmark
 * tree themselves and hand it to WriteDocument. The second route reaches what the table does not:
 * node kinds refused with MarkdownFormatError, and the resolver in FormatterSettings. It also
 * shows the formatter's own output, which has line breaks at both ends that are gone from the
 * result of Util.
 */
#include <gtest/gtest.h>

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

#include "framework/consent/Formatters/RichTextFormatter.h"
#include "framework/consent/Util.h"

namespace MarkdownTests {

using Corvane::Framework::Services::Compliance::Util;
using Corvane::Framework::Services::Compliance::Formatters::FormatterSettings;
using Corvane::Framework::Services::Compliance::Formatters::MarkdownFormatError;
using Corvane::Framework::Services::Compliance::Formatters::RichTextFormatter;

const std::string kMargin = "<margin=5em><mark=#cecece><color=#000000>";
// Closes the three tags of kMargin innermost first; the two constants are used as a pair around
// code and quotes.
const std::string kMarginEnd = "</color></mark></margin>";

// One row of the table below. The label is for failure output and takes no part in the comparison.
struct Case {
    const char* what;
    std::string markdown;
    std::string richText;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case.
// Without it a failing parameter would be printed as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
    *os << c.what;
}

class MarkdownToRichTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(MarkdownToRichTextTest, RendersEachNodeKind) {
    EXPECT_EQ(Util::MarkDownToRichText(GetParam().markdown), GetParam().richText) << GetParam().what;
}

// Results come without outer line breaks, so a node's own breaks show just when something
// surrounds it. A block quote alone starts with kMargin, but inside a list item it expects one
// break before the margin and two after it, as does inline code between words. A paragraph in a
// tight list expects no breaks of its own, in a loose one a break on each side. The last case
// wraps its text in U+00A0 and U+2003, so trimming has to know more than ASCII white space.
INSTANTIATE_TEST_SUITE_P(
    NodeKinds, MarkdownToRichTextTest,
    ::testing::Values(
        Case{"empty", "", ""},
        Case{"a heading, then a paragraph", "# Title\n\nText", "<size=+1>Title</size>\n\nText"},
        Case{"the heading level is the size step", "### Three", "<size=+3>Three</size>"},
        Case{"an underlined heading", "Title\n=====", "<size=+1>Title</size>"},
        Case{"a tight list: no paragraph breaks, no bullets", "- one\n- two",
             "<indent=15%>one</indent>\n<indent=15%>two</indent>"},
        Case{"a loose list: each paragraph opens a line", "- one\n\n- two",
             "<indent=15%>\none\n</indent>\n<indent=15%>\ntwo\n</indent>"},
        Case{"an ordered list has no numbers either", "1. one\n2. two",
             "<indent=15%>one</indent>\n<indent=15%>two</indent>"},
        Case{"an empty list item", "-", "<indent=15%></indent>"},
        Case{"a paragraph after a tight list is not tight", "- one\n\nafter",
             "<indent=15%>one</indent>\n\n\nafter"},
        Case{"a link", "[Terms](https://legal.test/tos)",
             "<color=#1078FC><b><link=\"https://legal.test/tos\">Terms</link></b></color>"},
        Case{"a link without text", "[](u)", "<color=#1078FC><b><link=\"u\"></link></b></color>"},
        Case{"a strong link text", "[**b**](u)", "<color=#1078FC><b><link=\"u\"><b>b</b></link></b></color>"},
        Case{"emphasis shows plain, strong text bold", "*soft* and **hard**", "soft and <b>hard</b>"},
        Case{"strikethrough", "~~gone~~ stays", "<s>gone</s> stays"},
        Case{"an image shows its alternative text", "![the logo](logo.png)", "the logo"},
        Case{"a fenced code block is only its margin", "```\nint x;\n```", kMargin + kMarginEnd},
        Case{"an indented code block too", "    int x;", kMargin + kMarginEnd},
        Case{"inline code in its margin", "a `b` c", "a \n" + kMargin + "b" + kMarginEnd + "\n\n c"},
        Case{"a block quote: margin, its paragraph not tight", "> quoted",
             kMargin + "\nquoted\n" + kMarginEnd},
        Case{"a block quote inside a tight list", "- > q",
             "<indent=15%>\n" + kMargin + "\nq\n" + kMarginEnd + "\n\n</indent>"},
        Case{"an HTML block as it stands", "<div>a & b</div>", "<div>a & b</div>"},
        Case{"raw inline HTML and text unescaped", "x <u>y</u> & <z", "x <u>y</u> & <z"},
        Case{"a soft and a hard line break", "a\nb  \nc", "a\nb\nc"},
        Case{"a thematic break writes nothing", "a\n\n***\n\nb", "a\n\nb"},
        Case{"white space of any kind is trimmed", "\xC2\xA0text\xE2\x80\x83", "text"}));

// A document of the parser's GFM build with the table extension attached, which the formatter
// does not render.
std::unique_ptr<cmark_node, void (*)(cmark_node*)> ParseWithTables(const std::string& markdown) {
    // Registration is global to the process and has to come first: cmark_find_syntax_extension
    // returns null for a name that is not registered yet.
    cmark_gfm_core_extensions_ensure_registered();
    std::unique_ptr<cmark_parser, void (*)(cmark_parser*)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                  &cmark_parser_free);
    // Attached before the feed, because tables are recognised while the blocks are parsed. This is
    // an EXPECT because an ASSERT returns void, which a function with a result cannot do.
    EXPECT_EQ(cmark_parser_attach_syntax_extension(parser.get(), cmark_find_syntax_extension("table")), 1);
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    // The finished tree belongs to the caller and outlives the parser, which is freed on return;
    // hence the node deleter in the result.
    return {cmark_parser_finish(parser.get()), &cmark_node_free};
}

// The three parts share one output string that is not cleared in between. Just the exceptions are
// checked, so text left by an earlier part does not matter.
TEST(RichTextFormatterTest, RefusesNodeKindsItHasNoRenderingFor) {
    const FormatterSettings settings;
    std::string out;
    {
        auto table = ParseWithTables("| a | b |\n|---|---|\n| 1 | 2 |\n");
        RichTextFormatter formatter(out, settings);
        try {
            formatter.WriteDocument(table.get());
            // Reached when nothing was thrown. FAIL leaves the whole test, so the later parts do
            // not run after it.
            FAIL() << "a table was rendered";
        } catch (const MarkdownFormatError& e) {
            EXPECT_STREQ(e.what(), "Block type table is not supported.");
        }
    }
    {
        // Built by hand, because the cmark parser does not produce custom nodes from any Markdown
        // text.
        std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(cmark_node_new(CMARK_NODE_DOCUMENT),
                                                                    &cmark_node_free);
        cmark_node* paragraph = cmark_node_new(CMARK_NODE_PARAGRAPH);
        ASSERT_EQ(cmark_node_append_child(document.get(), paragraph), 1);
        // The inline needs the paragraph in between, as a document accepts block children. Each
        // append returns 1 on success and passes ownership to the parent, so freeing the document
        // frees all three nodes.
        ASSERT_EQ(cmark_node_append_child(paragraph, cmark_node_new(CMARK_NODE_CUSTOM_INLINE)), 1);
        RichTextFormatter formatter(out, settings);
        try {
            formatter.WriteDocument(document.get());
            FAIL() << "a custom inline was rendered";
        } catch (const MarkdownFormatError& e) {
            EXPECT_STREQ(e.what(), "Inline type custom_inline is not supported.");
        }
    }
    {
        std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(cmark_node_new(CMARK_NODE_DOCUMENT),
                                                                    &cmark_node_free);
        // A custom block may sit directly under the document, so it takes the path for blocks,
        // like the table above.
        ASSERT_EQ(cmark_node_append_child(document.get(), cmark_node_new(CMARK_NODE_CUSTOM_BLOCK)), 1);
        RichTextFormatter formatter(out, settings);
        EXPECT_THROW(formatter.WriteDocument(document.get()), MarkdownFormatError);
    }
}

TEST(RichTextFormatterTest, LinkTargetsGoThroughTheResolverWhenOneIsSet) {
    FormatterSettings settings;
    // Gets the target as written in the Markdown and returns what goes into the link tag, so "ads"
    // becomes an absolute address ending in "/ads".
    settings.UrlResolver = [](std::string_view url) { return "https://legal.test/" + std::string(url); };
    std::unique_ptr<cmark_parser, void (*)(cmark_parser*)> parser(cmark_parser_new(CMARK_OPT_DEFAULT),
                                                                  &cmark_parser_free);
    const std::string markdown = "[Ads](ads) and [Terms](tos)";
    cmark_parser_feed(parser.get(), markdown.data(), markdown.size());
    std::unique_ptr<cmark_node, void (*)(cmark_node*)> document(cmark_parser_finish(parser.get()),
                                                                &cmark_node_free);
    std::string out;
    RichTextFormatter formatter(out, settings);
    formatter.WriteDocument(document.get());
    // Calling the formatter directly leaves the paragraph's breaks in place, one before the first
    // link and one after the last. The link texts are not resolved, just the targets.
    EXPECT_EQ(out,
              "\n<color=#1078FC><b><link=\"https://legal.test/ads\">Ads</link></b></color> and "
              "<color=#1078FC><b><link=\"https://legal.test/tos\">Terms</link></b></color>\n");
}

// Shares its name with the parameterized suite without a clash, because that one is registered
// under the NodeKinds prefix. It checks the breaks between different blocks: two after the heading
// and the paragraph, one between tight list items. The link target comes out as written.
TEST(MarkdownToRichTextTest, ALegalTextBecomesMarkupTheDialogsShow) {
    const std::string legal =
        "# Privacy Policy\n"
        "\n"
        "We collect **limited** data. Read the [Terms](tosLink).\n"
        "\n"
        "- device identifiers\n"
        "- ~~precise location~~ approximate location\n";
    EXPECT_EQ(Util::MarkDownToRichText(legal),
              "<size=+1>Privacy Policy</size>\n"
              "\n"
              "We collect <b>limited</b> data. Read the "
              "<color=#1078FC><b><link=\"tosLink\">Terms</link></b></color>.\n"
              "\n"
              "<indent=15%>device identifiers</indent>\n"
              "<indent=15%><s>precise location</s> approximate location</indent>");
}

}  // namespace MarkdownTests
