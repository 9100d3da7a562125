#pragma once

#include "ecs/Entity.h"
#include "game/model/Player/PlayerComponentsLookup.h"

// An entity of the player context, with the typed accessors of every component (see GameEntity).
class PlayerEntity final : public Ecs::Entity PLAYER_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = PlayerComponentsLookup;

public:
    PLAYER_COMPONENTS(TS_ENTITY_MEMBERS)
};
