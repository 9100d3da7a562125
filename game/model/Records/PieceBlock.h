#pragma once

#include <string>
#include <vector>

// One piece of a tray in stored form: the configuration id of the piece ("random" and "valid"
// ask for a random piece), the colour index of each of its blocks (empty: colours chosen in play)
// and its quarter turns (-1: a random rotation).
struct PieceBlock {
    std::string id;
    std::vector<int> colors;
    int rotation = 0;
};
