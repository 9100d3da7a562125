#include "tools/editor/LevelDocuments.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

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
        Json entry = Json::object();
        for (const auto& [index, count] : pool) {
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

Json LevelDocuments::KeepWeights(Json document, const std::string& levelId, const Json& earlier) {
    if (!document.contains(levelId) || !earlier.is_object() || !earlier.contains(levelId)) {
        return document;
    }
    const Json& level = earlier[levelId];
    if (level.is_object() && level.contains("PieceWeights") && !level["PieceWeights"].is_null()) {
        document[levelId]["PieceWeights"] = level["PieceWeights"];
    }
    return document;
}

Json LevelDocuments::WithPiece(Json document, const std::string& pieceId,
                               const PieceConfigComponent& layout) {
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
    Json json = Json::parse(asset->text());
    if (!json.is_object()) {
        throw std::invalid_argument("The text resource " + std::string(path) + " is not a JSON object");
    }
    return json;
}

std::string LevelDocuments::Render(const Json& document) {
    return document.dump(2);
}

}  // namespace Corvane::Tessara::LevelEditor
