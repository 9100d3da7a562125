/*
 * Holds piece weights by id and colour weights by index in two independent maps, which the editing
 * calls change in place and Load replaces.
 */
#include "tools/editor/PieceWeights.h"

#include <stdexcept>
#include <utility>

namespace Corvane::Tessara::LevelEditor {

void PieceWeights::AddPieceToWeightList(const std::string& id, int /*color*/) {
    // emplace leaves an existing entry untouched, so the weight already set survives the throw.
    if (!pieceWeights.emplace(id, 0.0f).second) {
        throw std::invalid_argument("The piece " + id + " is in the weight list already");
    }
}

void PieceWeights::SetPieceWeight(const std::string& id, float weight) {
    pieceWeights[id] = weight;
}

void PieceWeights::SetPieceColor(const std::string& /*id*/, int /*color*/) {}

void PieceWeights::RemovePieceFromWeightList(const std::string& id) {
    pieceWeights.erase(id);
}

void PieceWeights::ClearPieceWeights() {
    pieceWeights.clear();
    pieceColors.clear();
}

void PieceWeights::Load(std::map<std::string, float> weights, std::optional<std::map<int, float>> colors) {
    pieceWeights = std::move(weights);
    // Without colors the previous colour weights stay; call ClearPieceWeights first to drop them.
    if (colors) {
        pieceColors = std::move(*colors);
    }
}

std::optional<PieceWeightsComponent> PieceWeights::GetPieceWeights() const {
    return std::nullopt;
}

}  // namespace Corvane::Tessara::LevelEditor
