#pragma once

#include "game/model/Contexts.h"
#include "game/model/Feature.h"

// The event systems of the config context's component classes, with the game events of the classes
// it shares (Health, Visual), in the order they run. Nothing in the game builds this feature: the
// config events are delivered by their instances in GameEventSystems.
class ConfigEventSystems : public Feature {
public:
    explicit ConfigEventSystems(Contexts& contexts);
};
