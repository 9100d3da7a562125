#include "game/model/Player/PlayerContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(PLAYER_COMPONENTS);

PlayerContext::PlayerContext()
    : ContextOf(PlayerComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Player", PlayerComponentsLookup::componentNames(),
                                 PlayerComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS PlayerComponentsLookup
#define TS_MATCHER_CLASS PlayerMatcher
#define TS_ENTITY_CLASS PlayerEntity
#define TS_CONTEXT_CLASS PlayerContext
TS_DEFINE_CONTEXT(PLAYER_COMPONENTS)
