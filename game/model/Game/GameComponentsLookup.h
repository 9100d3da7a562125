#pragma once

#include "game/model/Game/GameComponents.h"

// The index, lookup name and class of every component of the game context: GameComponentsLookup::
// Position is the index of PositionComponent, componentNames()[Position] is "Position".
class GameComponentsLookup {
    TS_COMPONENTS_LOOKUP(GAME_COMPONENTS)
};
