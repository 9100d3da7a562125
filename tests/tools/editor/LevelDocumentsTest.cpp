/*
 * Checks the JSON that LevelDocuments builds from level and piece layouts, mostly as exact text,
 * because member order and formatting belong to the format. Layouts go in as component values and
 * come out as a document through Level and Render, or straight as text through RenderLevel, and
 * one test holds the two paths to the same bytes. Further tests put a piece into an existing
 * document, pick the weights to carry over from an earlier level and read a written layout back.
 * Documents are built in memory or parsed from literals, so no scene or file is needed.
 */
#include "tools/editor/LevelDocuments.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace {

using Corvane::Tessara::LevelEditor::LevelDocuments;
using Json = LevelDocuments::Json;

PieceConfigBlock Block(const char* type, int x, int y, int color) {
    return PieceConfigBlock{type, IntVector2(x, y), color};
}

TEST(LevelDocumentsTest, TheLevelDocumentKeepsTheGameFormatInOrderIndentedByTwo) {
    PieceConfigComponent blocks;
    blocks.blocks = {Block("normal_block", 0, 1, 3), Block("normal_block", 2, 0, 0)};
    blocks.size = IntVector2(3, 2);
    TileConfigComponent tiles;
    tiles.tiles = {Block("normal_tile", 1, 1, 0)};
    tiles.size = IntVector2(3, 2);

    // The blocks stay in the order given, (0,1) before (2,0), since nothing here sorts them. The
    // raw string stops right after the last brace, so a trailing newline in the rendered text
    // would fail the comparison.
    const std::string expected = R"({
  "level_7": {
    "PieceConfig": {
      "blocks": [
        {
          "type": "normal_block",
          "position": {
            "x": 0,
            "y": 1
          },
          "color": 3
        },
        {
          "type": "normal_block",
          "position": {
            "x": 2,
            "y": 0
          },
          "color": 0
        }
      ],
      "size": {
        "x": 3,
        "y": 2
      }
    },
    "TileConfig": {
      "tiles": [
        {
          "type": "normal_tile",
          "position": {
            "x": 1,
            "y": 1
          },
          "color": 0
        }
      ],
      "size": {
        "x": 3,
        "y": 2
      }
    },
    "PieceWeights": null
  }
})";
    // Passing no weights still writes the member, as null, instead of leaving it out.
    EXPECT_EQ(LevelDocuments::Render(LevelDocuments::Level("level_7", blocks, tiles, std::nullopt)),
              expected);
}

TEST(LevelDocumentsTest, EmptyGridsAndAnEmptyIdStillMakeAWholeDocument) {
    PieceConfigComponent blocks;
    blocks.size = IntVector2(3, 2);
    TileConfigComponent tiles;
    tiles.size = IntVector2(3, 2);
    const Json level = LevelDocuments::Level("", blocks, tiles, std::nullopt);
    // The later checks index a const document by the empty key, which cannot add a missing member,
    // so its presence is asserted first.
    ASSERT_EQ(level.size(), 1u);
    ASSERT_TRUE(level.contains(""));
    // A layout without blocks must give an empty array, not null, and must keep its size.
    EXPECT_EQ(level[""]["PieceConfig"].dump(), R"({"blocks":[],"size":{"x":3,"y":2}})");
    EXPECT_EQ(level[""]["TileConfig"].dump(), R"({"tiles":[],"size":{"x":3,"y":2}})");
    EXPECT_TRUE(level[""]["PieceWeights"].is_null());
}

TEST(LevelDocumentsTest, GivenWeightsAreWrittenInTheGameForm) {
    PieceWeightsComponent weights;
    weights.pieces = {"piece_1"};
    weights.colors = {ColorPool{}};
    // Integer keys of the pools and score maps become JSON strings: color 0 with count 2 turns
    // into {"0":2}, and score 300 into the key "300".
    weights.colors[0][0] = 2;
    weights.weights = {WeightByScore{}};
    weights.weights[0][0] = 1.0f;
    // 0.5 and 1.0 are exact in binary, so the expected text has no rounding digits from a float
    // being widened.
    weights.weights[0][300] = 0.5f;
    const Json level = LevelDocuments::Level("l", PieceConfigComponent{}, TileConfigComponent{}, weights);
    EXPECT_EQ(level["l"]["PieceWeights"].dump(),
              R"({"pieces":["piece_1"],"colors":[{"0":2}],"weights":[{"0":1.0,"300":0.5}]})");
}

// The piece save: an existing id is replaced where it stands, a new one goes at the end, the other
// members stay as they were.
TEST(LevelDocumentsTest, SavingAPieceReplacesInPlaceOrAppends) {
    // The second piece sits in the middle and carries an extra member, so the test can tell
    // replacing in place from removing and appending, and replacing the value from merging into
    // it.
    const Json document = Json::parse(R"({
        "piece_a": {"PieceConfig": {"blocks": [], "size": {"x": 1, "y": 1}}},
        "piece_b": {"PieceConfig": {"blocks": [], "size": {"x": 2, "y": 2}}, "Other": {"kept": true}},
        "piece_c": {"PieceConfig": {"blocks": [], "size": {"x": 3, "y": 3}}}
    })");
    PieceConfigComponent layout;
    layout.blocks = {Block("normal_block", 0, 0, 0)};
    layout.size = IntVector2(1, 2);
    const std::string layoutText =
        R"({"PieceConfig":{"blocks":[{"type":"normal_block","position":{"x":0,"y":0},"color":0}],"size":{"x":1,"y":2}}})";

    struct Case {
        const char* id;
        // Top-level keys expected after the save, in document order.
        std::vector<std::string> order;
    };
    for (const Case& c : {Case{"piece_b", {"piece_a", "piece_b", "piece_c"}},
                          Case{"piece_new", {"piece_a", "piece_b", "piece_c", "piece_new"}}}) {
        SCOPED_TRACE(c.id);
        // The source document is const and the result is a new one, so both cases start from the
        // same three pieces.
        const Json saved = LevelDocuments::WithPiece(document, c.id, layout);
        std::vector<std::string> order;
        for (const auto& [key, value] : saved.items()) {
            order.push_back(key);
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(saved[c.id].dump(), layoutText);  // only "PieceConfig": other members of the id go
        // For the new id this compares the three old pieces, for piece_b the two others.
        for (const char* other : {"piece_a", "piece_b", "piece_c"}) {
            if (std::string(other) != c.id) {
                EXPECT_EQ(saved[other], document[other]) << other;
            }
        }
    }
    // A root that is not an object has no ids to replace or append, so it is refused with an
    // exception.
    EXPECT_THROW((void)LevelDocuments::WithPiece(Json::array(), "p", layout), std::invalid_argument);
}

TEST(LevelDocumentsTest, OnlyTheSameLevelsWeightsAreKept) {
    const Json weights = Json::parse(R"({"pieces": ["p"], "colors": [{"0": 1}], "weights": [{"0": 1.0}]})");
    struct Case {
        // JSON text of the earlier document, where the bare word WEIGHTS stands for the weights
        // object.
        const char* earlier;
        bool kept;
    };
    // The refused cases go through the levels of nesting: null weights, no weights member, a level
    // that is not an object, another level's id, and a root that is an array. They must yield null
    // without throwing.
    const Case cases[] = {
        {R"({"l": {"PieceConfig": null, "PieceWeights": WEIGHTS}})", true},
        {R"({"l": {"PieceWeights": null}})", false},
        {R"({"l": {}})", false},
        {R"({"l": 3})", false},
        {R"({"other": {"PieceWeights": WEIGHTS}})", false},
        {R"([])", false},
    };
    for (const Case& c : cases) {
        std::string text = c.earlier;
        // The word is swapped before parsing because it is not valid JSON by itself. The 7 is its
        // length, and no case holds it twice.
        if (const auto at = text.find("WEIGHTS"); at != std::string::npos) {
            text.replace(at, 7, weights.dump());
        }
        SCOPED_TRACE(text);
        EXPECT_EQ(LevelDocuments::WeightsToKeep("l", Json::parse(text)), c.kept ? weights : Json());
    }
}

// The level's text is written straight, for speed: it must be the document's text to the byte.
TEST(LevelDocumentsTest, TheLevelTextIsTheLevelDocumentRendered) {
    PieceConfigComponent blocks;
    // The second block covers what a hand-written writer can get wrong: quotes, a newline, a
    // backslash, a two-byte UTF-8 character, negative numbers and a value of five digits.
    blocks.blocks = {Block("normal_block", 0, 1, 3), Block("a \"quoted\"\n\\ type \xc3\xa9", -2, 70000, -1)};
    blocks.size = IntVector2(64, 64);
    TileConfigComponent tiles;
    tiles.tiles = {Block("normal_tile", 1, 1, 0)};
    tiles.size = IntVector2(3, 2);
    PieceWeightsComponent weights;
    weights.pieces = {"piece_1", "piece_2"};
    weights.colors = {ColorPool{}, ColorPool{}};
    weights.colors[0][0] = 2;
    weights.weights = {WeightByScore{}};
    weights.weights[0][300] = 0.25f;
    // Three ids, with and without weights, filled and empty, make 12 comparisons. The quoted id
    // checks that keys are escaped as well as values.
    for (const char* id : {"level_7", "", "odd \"id\""}) {
        SCOPED_TRACE(id);
        for (const bool withWeights : {false, true}) {
            for (const bool empty : {false, true}) {
                const PieceConfigComponent b = empty ? PieceConfigComponent{} : blocks;
                const TileConfigComponent t = empty ? TileConfigComponent{} : tiles;
                const std::optional<PieceWeightsComponent> w =
                    withWeights ? std::optional<PieceWeightsComponent>(weights) : std::nullopt;
                // RenderLevel takes the weights already converted to JSON, with null for none,
                // while Level takes the optional component. Both sides therefore start from the
                // same weights in two forms.
                EXPECT_EQ(
                    LevelDocuments::RenderLevel(id, b, t, w ? LevelDocuments::PieceWeights(*w) : Json()),
                    LevelDocuments::Render(LevelDocuments::Level(id, b, t, w)));
            }
        }
    }
}

TEST(LevelDocumentsTest, ALayoutReadsBackAsItWasWritten) {
    PieceConfigComponent layout;
    layout.blocks = {Block("normal_block", 1, 0, 4), Block("other", 0, 2, 1)};
    layout.size = IntVector2(2, 3);
    const PieceConfigComponent back = LevelDocuments::ReadPieceLayout(LevelDocuments::PieceLayout(layout));
    // The loop indexes both lists up to 2, so a wrong count has to stop the test here.
    ASSERT_EQ(back.blocks.size(), 2u);
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(back.blocks[i].type, layout.blocks[i].type);
        EXPECT_EQ(back.blocks[i].position, layout.blocks[i].position);
        EXPECT_EQ(back.blocks[i].color, layout.blocks[i].color);
    }
    EXPECT_EQ(back.size, layout.size);
    // A numeric type, with position, color and size missing, must not be read as a partial layout.
    // The kind of exception is left open.
    EXPECT_ANY_THROW((void)LevelDocuments::ReadPieceLayout(Json::parse(R"({"blocks": [{"type": 1}]})")));
}

}  // namespace
