#pragma once

#include "game/model/Contexts.h"
#include "game/model/Feature.h"

// The event systems of every event-bearing component class of the game context and, for the
// classes it shares (Health, Score, Selected, Visual), those of the config and player contexts
// too, each an instance with its own record. In the order they run: priority 0, 1, 2, then the
// watched component's lookup name, Added before Removed, then the context (config, game, player).
class GameEventSystems : public Feature {
public:
    explicit GameEventSystems(Contexts& contexts);
};
