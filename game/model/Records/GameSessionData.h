#pragma once

#include <cstdint>
#include <string>

// The record of one game, from its start to its end. The game rules change its fields in place;
// the running session and its saved level share one record.
struct GameSessionData {
    int gameIndex = 0;
    std::string startType = "newg";
    std::string endType = "lose";
    std::string levelId;
    float duration = 0.0f;
    int movesCount = 0;
    int blocksPlaced = 0;
    int blocksDestroyed = 0;
    int blocksDestroyedWithRV = 0;
    int lastRVMoveCount = 0;
    std::int64_t score = 0;
    bool isGameEnded = false;
    bool isHighscore = false;
    int groupsDestroyed = 0;
};
