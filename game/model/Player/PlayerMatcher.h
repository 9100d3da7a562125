#pragma once

#include "game/model/Catalogue/ContextMatchers.h"
#include "game/model/Player/PlayerComponentsLookup.h"

// One cached matcher per component of the player context, and the compound-matcher factories
// AllOf and AnyOf over indices or over single-component matchers.
class PlayerMatcher : public ContextMatchers<PlayerComponentsLookup> {
    using Lookup = PlayerComponentsLookup;

public:
    PLAYER_COMPONENTS(TS_MATCHER)
};
