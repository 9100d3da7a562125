#pragma once

#include "ecs/Entity.h"
#include "game/model/Game/GameComponentsLookup.h"

// An entity of the game context, with the typed accessors of every component: for a value
// component N the property n(), hasN(), AddN, ReplaceN and RemoveN with one argument per field;
// for a flag isN() and isN(bool) (canCollide, canDrag), and the shared flag object nComponent();
// for a listener component also AddNListener(listener) and RemoveNListener(listener,
// removeComponentWhenEmpty), whose classes and interfaces are in GameListeners.h. Writing a
// component's fields in place notifies nobody. What the class does not define itself is defined in
// GameContext.cpp.
class GameEntity final : public Ecs::Entity GAME_COMPONENTS(TS_ENTITY_BASE) {
    using Lookup = GameComponentsLookup;

public:
    GAME_COMPONENTS(TS_ENTITY_MEMBERS)
};
