/*
 * Hands the animator state of an animation to its target at the moment the animation begins to
 * run. A collector gathers the entities that come to match, Execute writes their key into the
 * target's Mecanim component, and TearDown stops the collecting.
 */
#include "game/rules/Systems/Animation/MecanimAnimationSystem.h"

#include <string>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"

MecanimAnimationSystem::MecanimAnimationSystem(Contexts& contexts) : context_(contexts.animation()) {}

void MecanimAnimationSystem::Initialize() {
    // Because a delay excludes the entity, a delayed animation is collected when its delay is
    // removed, not when it is started.
    started_ = context_.CreateCollector(
        AnimationMatcher::AllOf({AnimationMatcher::MecanimAnimation(), AnimationMatcher::Animation(),
                                 AnimationMatcher::Animating()})
            .NoneOf({AnimationMatcher::AnimationDelay()}));
}

void MecanimAnimationSystem::Execute() {
    if (!started_ || started_->count() == 0) {
        return;
    }
    for (std::size_t i = 0; i < static_cast<std::size_t>(started_->count()); ++i) {
        auto* entity = static_cast<AnimationEntity*>(started_->At(i));
        // Ended (or cancelled) since it started.
        if (!entity->isEnabled() || !entity->hasMecanimAnimation() || !entity->hasAnimation()) {
            continue;
        }
        if (GameEntity* target = entity->animation().entity.Get()) {
            target->ReplaceMecanim(entity->mecanimAnimation().triggerKey);
        }
    }
    // Without this the same keys would be written again in the next frame.
    started_->ClearCollectedEntities();
}

void MecanimAnimationSystem::TearDown() {
    if (started_) {
        started_->ClearCollectedEntities();
        started_->Deactivate();
    }
}
