#pragma once

#include "game/model/Player/PlayerComponents.h"

// The index, lookup name and class of every component of the player context.
class PlayerComponentsLookup {
    TS_COMPONENTS_LOOKUP(PLAYER_COMPONENTS)
};
