#include "game/model/Ui/UiContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(UI_COMPONENTS);

UiContext::UiContext()
    : ContextOf(UiComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Ui", UiComponentsLookup::componentNames(),
                                 UiComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS UiComponentsLookup
#define TS_MATCHER_CLASS UiMatcher
#define TS_ENTITY_CLASS UiEntity
#define TS_CONTEXT_CLASS UiContext
TS_DEFINE_CONTEXT(UI_COMPONENTS)
