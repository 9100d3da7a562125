#pragma once

#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

// The rules of the board, in the order they run each frame: commands, level loading, tray refill,
// input, placement, clearing, block health and removal, the board check, score and colour removal.
class BoardSystems : public NamedFeature {
public:
    explicit BoardSystems(Contexts& contexts);
};

// The touch input of the game: finger down, drag, the tutorial's restrictions, finger up; at the
// end of the frame, the input entities none of them took up are discarded.
class GameInputSystems : public NamedFeature {
public:
    explicit GameInputSystems(Contexts& contexts);
};
