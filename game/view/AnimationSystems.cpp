/*
 * Fills the animation feature with seven systems that PlaceholderSystem::Make builds from a name
 * alone; the contexts handed to the constructor are not used.
 */
#include "game/view/AnimationSystems.h"

#include "game/rules/Systems/PlaceholderSystem.h"

AnimationSystems::AnimationSystems(Contexts& /*contexts*/) : NamedFeature("AnimationSystems") {
    Add(PlaceholderSystem::Make("AnimationSystem"));
    Add(PlaceholderSystem::Make("AnimationDelaySystem"));
    Add(PlaceholderSystem::Make("AnimationDurationSystem"));
    Add(PlaceholderSystem::Make("TransformAnimationSystem"));
    Add(PlaceholderSystem::Make("ValueAnimationSystem"));
    Add(PlaceholderSystem::Make("MecanimAnimationSystem"));
    Add(PlaceholderSystem::Make("AnimationCleanupSystem"));
}
