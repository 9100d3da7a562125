#pragma once

#include "game/model/Contexts.h"
#include "game/rules/Systems/NamedFeature.h"

// The player's profile: the saved game's first load, themes, time and the level save.
class PlayerSystems : public NamedFeature {
public:
    explicit PlayerSystems(Contexts& contexts);
};
