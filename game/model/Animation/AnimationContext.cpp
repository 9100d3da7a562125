#include "game/model/Animation/AnimationContext.h"

#include "game/model/Catalogue/CatalogueDefinitions.h"
#include "game/model/Catalogue/ComponentOrder.h"

// The catalogue follows the index rule; checked here, once, rather than in every file that
// includes it.
TS_CHECK_CATALOGUE(ANIMATION_COMPONENTS);

AnimationContext::AnimationContext()
    : ContextOf(AnimationComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Animation", AnimationComponentsLookup::componentNames(),
                                 AnimationComponentsLookup::componentTypes()}) {}

#define TS_LOOKUP_CLASS AnimationComponentsLookup
#define TS_MATCHER_CLASS AnimationMatcher
#define TS_ENTITY_CLASS AnimationEntity
#define TS_CONTEXT_CLASS AnimationContext
TS_DEFINE_CONTEXT(ANIMATION_COMPONENTS)
