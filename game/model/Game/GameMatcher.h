#pragma once

#include "game/model/Catalogue/ContextMatchers.h"
#include "game/model/Game/GameComponentsLookup.h"

// One cached matcher per component of the game context (GameMatcher::Position(): all of
// Position, the same object on every read), and the compound-matcher factories AllOf and AnyOf
// over indices or over single-component matchers.
class GameMatcher : public ContextMatchers<GameComponentsLookup> {
    using Lookup = GameComponentsLookup;

public:
    GAME_COMPONENTS(TS_MATCHER)
};
