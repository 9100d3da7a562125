#pragma once

#include <string>

#include "game/model/Records/IntVector2.h"

// One cell of a piece's shape, of a board's tile layout or of a saved board: the configuration
// id of the block or tile, its cell and its colour index.
struct PieceConfigBlock {
    std::string type;
    IntVector2 position;
    int color = 0;
};
