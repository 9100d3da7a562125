#pragma once

#include <map>
#include <optional>
#include <string>

#include "game/model/Config/ConfigComponents.h"

namespace Corvane::Tessara::LevelEditor {

// The editor's table of a level's piece and colour weights. The level save asks it for the
// level's weights; nothing fills it yet, and the level documents carry no weights.
class PieceWeights {
public:
    // Piece id to its weight.
    std::map<std::string, float> pieceWeights;
    // Colour index to its weight.
    std::map<int, float> pieceColors;

    // Adds the piece with weight 0 (the colour is not kept). Throws std::invalid_argument when the
    // piece is in the table already.
    void AddPieceToWeightList(const std::string& id, int color);
    // Adds or replaces the piece's weight.
    void SetPieceWeight(const std::string& id, float weight);
    // Does nothing: colours are weighted by index, not per piece.
    void SetPieceColor(const std::string& id, int color);
    // Removes the piece when it is there.
    void RemovePieceFromWeightList(const std::string& id);
    // Empties both tables.
    void ClearPieceWeights();
    // Replaces the piece weights, and the colour weights when colors is given.
    void Load(std::map<std::string, float> weights,
              std::optional<std::map<int, float>> colors = std::nullopt);
    // The level's weights in the game's form: always none, since the tables are not turned into
    // the game's weight records yet.
    std::optional<PieceWeightsComponent> GetPieceWeights() const;
};

}  // namespace Corvane::Tessara::LevelEditor
