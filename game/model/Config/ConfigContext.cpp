#include "game/model/Config/ConfigContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(CONFIG_COMPONENTS);

ConfigContext::ConfigContext()
    : ContextOf(ConfigComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Config", ConfigComponentsLookup::componentNames(),
                                 ConfigComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS ConfigComponentsLookup
#define TS_MATCHER_CLASS ConfigMatcher
#define TS_ENTITY_CLASS ConfigEntity
#define TS_CONTEXT_CLASS ConfigContext
TS_DEFINE_CONTEXT(CONFIG_COMPONENTS)
