#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "game/model/Config/ConfigComponents.h"
#include "game/model/Shared/SharedComponents.h"

namespace Corvane::Tessara::LevelEditor {

// The two documents the editor writes, in the game's configuration format (config id to
// component names and their values), members in the order the game's files keep them:
//
//   piece document   { "<piece id>": { "PieceConfig": <layout> }, ... }
//   level document   { "<level id>": { "PieceConfig": <layout>, "TileConfig": <tile layout>,
//                                       "PieceWeights": null } }
//   layout           { "blocks": [ <block>, ... ], "size": { "x": w, "y": h } }
//   tile layout      { "tiles": [ <block>, ... ], "size": { "x": w, "y": h } }
//   block            { "type": "<config id>", "position": { "x": x, "y": y }, "color": c }
//
// Documents are rendered as JSON indented by two spaces.
class LevelDocuments {
public:
    using Json = nlohmann::ordered_json;

    static Json PieceLayout(const PieceConfigComponent& layout);
    static Json TileLayout(const TileConfigComponent& layout);
    // The level document of one level; "PieceWeights" is null without weights (as the editor
    // writes it: PieceWeights::GetPieceWeights has none).
    static Json Level(const std::string& levelId, const PieceConfigComponent& blocks,
                      const TileConfigComponent& tiles, const std::optional<PieceWeightsComponent>& weights);
    // The game's weight record as JSON: "pieces", "colors", "weights", map keys in decimal.
    static Json PieceWeights(const PieceWeightsComponent& weights);
    // The "PieceWeights" of the level in an earlier document of it (the level's file as it
    // stands), or null when it has none: the editor does not edit weights, so a level saved over
    // its file keeps the weights the file holds. Nothing else of the earlier document is read.
    static Json WeightsToKeep(const std::string& levelId, const Json& earlier);
    // The piece document with the piece's member set to { "PieceConfig": layout }: an id that is
    // there keeps its place, a new one goes at the end; the other members stay as they are.
    // Throws std::invalid_argument when the document is not a JSON object.
    static Json WithPiece(Json document, const std::string& pieceId, const PieceConfigComponent& layout);

    // A layout read back from its JSON form; throws (nlohmann's exceptions) for one that is not.
    static PieceConfigComponent ReadPieceLayout(const Json& layout);

    // The text resource at path parsed as a JSON object; throws std::runtime_error when it is
    // missing, and std::invalid_argument (or nlohmann's parse error) when it is not an object.
    static Json ParseObjectResource(std::string_view path);

    // The text of a document: indented by two spaces, member order kept, no line end after it.
    static std::string Render(const Json& document);
    // Render(Level(...)) with the weights given as their JSON value (null for none), written
    // straight as text: a full 64 x 64 level is saved without building its document first.
    static std::string RenderLevel(const std::string& levelId, const PieceConfigComponent& blocks,
                                   const TileConfigComponent& tiles, const Json& weights);
};

}  // namespace Corvane::Tessara::LevelEditor
