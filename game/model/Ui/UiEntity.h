#pragma once

#include "ecs/Entity.h"
#include "game/model/Ui/UiComponentsLookup.h"

// An entity of the ui context, with the typed accessors of every component (see GameEntity).
class UiEntity final : public Ecs::Entity UI_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = UiComponentsLookup;

public:
    UI_COMPONENTS(TS_ENTITY_MEMBERS)
};
