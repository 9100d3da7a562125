/*
 * Puts the animation systems together into one feature. They share the same entities and hand them
 * on through components: AnimationSystem sets Animating, AnimationDelaySystem takes off a spent
 * delay, and AnimationDurationSystem advances what has none.
 */
#include "game/rules/Systems/Animation/AnimationSystems.h"

#include <memory>

#include "game/rules/Systems/Animation/AnimationCleanupSystem.h"
#include "game/rules/Systems/Animation/AnimationDelaySystem.h"
#include "game/rules/Systems/Animation/AnimationDurationSystem.h"
#include "game/rules/Systems/Animation/AnimationSystem.h"
#include "game/rules/Systems/Animation/MecanimAnimationSystem.h"
#include "game/rules/Systems/Animation/TransformAnimationSystem.h"
#include "game/rules/Systems/Animation/ValueAnimationSystem.h"

AnimationSystems::AnimationSystems(Contexts& contexts) : NamedFeature("AnimationSystems") {
    Add(std::make_unique<AnimationSystem>(contexts));
    Add(std::make_unique<AnimationDelaySystem>(contexts));
    Add(std::make_unique<AnimationDurationSystem>(contexts));
    Add(std::make_unique<TransformAnimationSystem>(contexts));
    Add(std::make_unique<ValueAnimationSystem>(contexts));
    Add(std::make_unique<MecanimAnimationSystem>(contexts));
    // Has no Execute: from Initialize on it reacts to the loss of an AnimatingEntity, whenever
    // that happens.
    Add(std::make_unique<AnimationCleanupSystem>(contexts));
}
