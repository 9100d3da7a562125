#include "game/model/Input/InputContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(INPUT_COMPONENTS);

InputContext::InputContext()
    : ContextOf(InputComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Input", InputComponentsLookup::componentNames(),
                                 InputComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS InputComponentsLookup
#define TS_MATCHER_CLASS InputMatcher
#define TS_ENTITY_CLASS InputEntity
#define TS_CONTEXT_CLASS InputContext
TS_DEFINE_CONTEXT(INPUT_COMPONENTS)
