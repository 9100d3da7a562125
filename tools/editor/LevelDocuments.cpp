/*
 * Converts layouts and weights to the game's JSON form, reads piece layouts back, and renders
 * documents as text. A level can take two routes: Level builds a JSON value for Render, while
 * RenderLevel writes the characters itself through LevelText. Both must give the same text, so a
 * change to the members, their order or the indentation on one route has to be made on the other
 * too. The JSON type keeps members in the order they are added, which makes the order of the
 * assignments the order in the file.
 */
#include "tools/editor/LevelDocuments.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Resources.h"
#include "engine/TextAsset.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

using Json = LevelDocuments::Json;

Json Position(const IntVector2& position) {
    Json json = Json::object();
    json["x"] = position.x();
    json["y"] = position.y();
    return json;
}

Json Blocks(const std::vector<PieceConfigBlock>& blocks) {
    Json list = Json::array();
    for (const PieceConfigBlock& block : blocks) {
        Json entry = Json::object();
        entry["type"] = block.type;
        entry["position"] = Position(block.position);
        entry["color"] = block.color;
        list.push_back(std::move(entry));
    }
    return list;
}

// The game's weight record: "pieces", "colors" and "weights", maps with their keys in decimal.
Json Weights(const PieceWeightsComponent& weights) {
    Json json = Json::object();
    json["pieces"] = weights.pieces;
    Json colors = Json::array();
    for (const ColorPool& pool : weights.colors) {
        // Starts as an object, so an empty pool is written as {} and the pools after it keep their
        // places in the list.
        Json entry = Json::object();
        for (const auto& [index, count] : pool) {
            // JSON member names are text, so the map is converted by hand: index 2 with count 5
            // becomes "2": 5.
            entry[std::to_string(index)] = count;
        }
        colors.push_back(std::move(entry));
    }
    json["colors"] = std::move(colors);
    Json byScore = Json::array();
    for (const WeightByScore& table : weights.weights) {
        Json entry = Json::object();
        for (const auto& [score, weight] : table) {
            entry[std::to_string(score)] = weight;
        }
        byScore.push_back(std::move(entry));
    }
    json["weights"] = std::move(byScore);
    return json;
}

IntVector2 ReadPosition(const Json& json) {
    // A missing member makes at throw, and one that holds text makes get throw; ReadPieceLayout
    // lets both through to its caller.
    return IntVector2(json.at("x").get<int>(), json.at("y").get<int>());
}

}  // namespace

Json LevelDocuments::PieceLayout(const PieceConfigComponent& layout) {
    Json json = Json::object();
    json["blocks"] = Blocks(layout.blocks);
    json["size"] = Position(layout.size);
    return json;
}

Json LevelDocuments::TileLayout(const TileConfigComponent& layout) {
    Json json = Json::object();
    json["tiles"] = Blocks(layout.tiles);
    json["size"] = Position(layout.size);
    return json;
}

Json LevelDocuments::Level(const std::string& levelId, const PieceConfigComponent& blocks,
                           const TileConfigComponent& tiles,
                           const std::optional<PieceWeightsComponent>& weights) {
    Json level = Json::object();
    level["PieceConfig"] = PieceLayout(blocks);
    level["TileConfig"] = TileLayout(tiles);
    level["PieceWeights"] = weights ? Weights(*weights) : Json(nullptr);
    Json document = Json::object();
    document[levelId] = std::move(level);
    return document;
}

Json LevelDocuments::PieceWeights(const PieceWeightsComponent& weights) {
    return Weights(weights);
}

Json LevelDocuments::WeightsToKeep(const std::string& levelId, const Json& earlier) {
    // A document that is not an object, or that holds other levels only, counts as having no
    // weights and is not an error.
    if (!earlier.is_object() || !earlier.contains(levelId)) {
        return nullptr;
    }
    // The document is const, so operator[] cannot add a missing member and must not be asked for
    // one: both lookups rely on the contains test before them.
    const Json& level = earlier[levelId];
    if (!level.is_object() || !level.contains("PieceWeights")) {
        return nullptr;
    }
    return level["PieceWeights"];
}

Json LevelDocuments::WithPiece(Json document, const std::string& pieceId,
                               const PieceConfigComponent& layout) {
    // Has to come before the assignment by key, which would quietly turn a null document into an
    // object.
    if (!document.is_object()) {
        throw std::invalid_argument("The piece document is not a JSON object");
    }
    Json piece = Json::object();
    piece["PieceConfig"] = PieceLayout(layout);
    // An ordered object keeps a replaced member in its place and appends a new one.
    document[pieceId] = std::move(piece);
    return document;
}

PieceConfigComponent LevelDocuments::ReadPieceLayout(const Json& layout) {
    // The inverse of PieceLayout. Members are looked up by name, so their order does not matter
    // and extra ones are ignored; an exception on the way leaves the caller without a half-read
    // layout.
    PieceConfigComponent cfg;
    for (const Json& entry : layout.at("blocks")) {
        PieceConfigBlock block;
        block.type = entry.at("type").get<std::string>();
        block.position = ReadPosition(entry.at("position"));
        block.color = entry.at("color").get<int>();
        cfg.blocks.push_back(std::move(block));
    }
    cfg.size = ReadPosition(layout.at("size"));
    return cfg;
}

Json LevelDocuments::ParseObjectResource(std::string_view path) {
    const std::shared_ptr<const Engine::TextAsset> asset = Engine::Resources::LoadText(path);
    if (!asset) {
        throw std::runtime_error("The text resource " + std::string(path) + " does not exist");
    }
    // Text that is not JSON throws here; valid JSON of another kind, such as a list or null, gets
    // through and is refused by the check below.
    Json json = Json::parse(asset->text());
    if (!json.is_object()) {
        throw std::invalid_argument("The text resource " + std::string(path) + " is not a JSON object");
    }
    return json;
}

std::string LevelDocuments::Render(const Json& document) {
    return document.dump(2);
}

namespace {

// The text writer behind RenderLevel: the same text as dump(2) of the level document.
class LevelText {
public:
    // Room for about 150 characters per block or tile, so that the string seldom has to grow: 4096
    // entries reserve 614656. This is an estimate, not a limit.
    explicit LevelText(std::size_t cells) { text_.reserve(256 + cells * 150); }

    // The line end goes before the content and not after it, which is why the finished text has
    // none at its end. Depth 3 indents by six spaces.
    void Line(int depth, std::string_view content) {
        text_ += '\n';
        text_.append(static_cast<std::size_t>(depth) * 2, ' ');
        text_ += content;
    }
    // Starts a new line for the member, so the comma or opening brace before it must already have
    // been written.
    void Key(int depth, std::string_view key) {
        Line(depth, "");
        Quoted(key);
        text_ += ": ";
    }
    void Int(int value) {
        // The longest 32-bit value, -2147483648, takes 11 characters, so the buffer cannot run out
        // and the result needs no error check.
        char digits[16];
        const auto end = std::to_chars(std::begin(digits), std::end(digits), value).ptr;
        text_.append(digits, end);
    }
    void Append(std::string_view content) { text_ += content; }

    // The opening brace follows the key on its line; depth is the depth of that line, where the
    // closing brace lines up again.
    void Position(int depth, const IntVector2& position) {
        text_ += '{';
        Key(depth + 1, "x");
        Int(position.x());
        text_ += ',';
        Key(depth + 1, "y");
        Int(position.y());
        Line(depth, "}");
    }
    void Blocks(int depth, const std::vector<PieceConfigBlock>& blocks) {
        // The JSON writer puts an empty list on one line, so the general path below, with its line
        // breaks, would give a different text.
        if (blocks.empty()) {
            text_ += "[]";
            return;
        }
        text_ += '[';
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            const PieceConfigBlock& block = blocks[i];
            Line(depth + 1, "{");
            Key(depth + 2, "type");
            Quoted(block.type);
            text_ += ',';
            Key(depth + 2, "position");
            Position(depth + 2, block.position);
            text_ += ',';
            Key(depth + 2, "color");
            Int(block.color);
            // Commas stand between entries only: of three blocks, the first two get one.
            Line(depth + 1, i + 1 < blocks.size() ? "}," : "}");
        }
        Line(depth, "]");
    }
    void Layout(int depth, std::string_view listName, const std::vector<PieceConfigBlock>& blocks,
                const IntVector2& size) {
        text_ += '{';
        Key(depth + 1, listName);
        Blocks(depth + 1, blocks);
        text_ += ',';
        Key(depth + 1, "size");
        Position(depth + 1, size);
        Line(depth, "}");
    }
    // A value rendered on its own, moved in to the depth it stands at.
    void Value(int depth, const Json& value) {
        // The value is rendered as if it stood at depth 0. At depth 2 four spaces follow each line
        // end, so a member that dump indents by two ends up at six; null has no line end and goes
        // in unchanged.
        const std::string own = value.dump(2);
        const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        for (const char c : own) {
            text_ += c;
            if (c == '\n') {
                text_ += indent;  // a line end only stands between values: strings escape theirs
            }
        }
    }

    // Moves the text out, so this is the last call on a writer.
    std::string Take() { return std::move(text_); }

private:
    // The JSON string of the text: plain printable ASCII quoted as it is, anything else through
    // the JSON writer (its escapes, its check of the UTF-8).
    void Quoted(std::string_view text) {
        // Bytes of non-ASCII characters fail one of the two bounds whether char is signed or not,
        // so they take the slower path as well.
        const bool plain = std::all_of(text.begin(), text.end(),
                                       [](char c) { return c >= 0x20 && c < 0x7f && c != '"' && c != '\\'; });
        if (!plain) {
            text_ += Json(std::string(text)).dump();
            return;
        }
        text_ += '"';
        text_ += text;
        text_ += '"';
    }

    std::string text_;
};

}  // namespace

std::string LevelDocuments::RenderLevel(const std::string& levelId, const PieceConfigComponent& blocks,
                                        const TileConfigComponent& tiles, const Json& weights) {
    // The sum of both lists is the number of entries to be written, which sets the space reserved
    // at the start.
    LevelText text(blocks.blocks.size() + tiles.tiles.size());
    text.Append("{");
    text.Key(1, levelId);
    text.Append("{");
    text.Key(2, "PieceConfig");
    text.Layout(2, "blocks", blocks.blocks, blocks.size);
    text.Append(",");
    text.Key(2, "TileConfig");
    text.Layout(2, "tiles", tiles.tiles, tiles.size);
    text.Append(",");
    text.Key(2, "PieceWeights");
    text.Value(2, weights);
    // The weights are the last member, so no comma follows; this brace closes the level and the
    // next one the document.
    text.Line(1, "}");
    text.Line(0, "}");
    return text.Take();
}

}  // namespace Corvane::Tessara::LevelEditor
