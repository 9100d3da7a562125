#pragma once

#include "ecs/Entity.h"
#include "game/model/Input/InputComponentsLookup.h"

// An entity of the input context, with the typed accessors of every component (see GameEntity).
class InputEntity final : public Ecs::Entity INPUT_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = InputComponentsLookup;

public:
    INPUT_COMPONENTS(TS_ENTITY_MEMBERS)
};
