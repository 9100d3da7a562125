#pragma once

#include "ecs/Entity.h"
#include "game/model/Config/ConfigComponentsLookup.h"

// An entity of the config context, with the typed accessors of every component (see GameEntity).
class ConfigEntity final : public Ecs::Entity CONFIG_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = ConfigComponentsLookup;

public:
    CONFIG_COMPONENTS(TS_ENTITY_MEMBERS)
};
