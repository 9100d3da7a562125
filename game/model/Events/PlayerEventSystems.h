#pragma once

#include "game/model/Contexts.h"
#include "game/model/Feature.h"

// The event systems of the player context's component classes, with the game events of the classes
// it shares (Score, Selected), in the order they run.
class PlayerEventSystems : public Feature {
public:
    explicit PlayerEventSystems(Contexts& contexts);
};
