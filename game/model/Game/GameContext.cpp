#include "game/model/Game/GameContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(GAME_COMPONENTS);

GameContext::GameContext()
    : ContextOf(GameComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Game", GameComponentsLookup::componentNames(),
                                 GameComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS GameComponentsLookup
#define TS_MATCHER_CLASS GameMatcher
#define TS_ENTITY_CLASS GameEntity
#define TS_CONTEXT_CLASS GameContext
TS_DEFINE_CONTEXT(GAME_COMPONENTS)
