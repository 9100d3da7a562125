#pragma once

#include "game/model/Contexts.h"
#include "game/model/Feature.h"

// The event systems of the ui context, in the order they run. Nothing in the game builds this
// feature, so ui events reach nobody.
class UiEventSystems : public Feature {
public:
    explicit UiEventSystems(Contexts& contexts);
};
