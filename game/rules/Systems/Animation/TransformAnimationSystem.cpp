/*
 * Each frame this eases a vector from start to target for each animation that is animating and no
 * longer delayed. The animation's kind then picks which single component of the target entity
 * receives it. Elapsed time is only read here, never advanced.
 */
#include "game/rules/Systems/Animation/TransformAnimationSystem.h"

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Easing/Easing.h"
#include "game/model/Game/GameContext.h"

TransformAnimationSystem::TransformAnimationSystem(Contexts& contexts)
    : running_(contexts.animation().GetGroup(
          AnimationMatcher::AllOf({AnimationMatcher::TransformAnimation(), AnimationMatcher::Animation(),
                                   AnimationMatcher::Animating()})
              .NoneOf({AnimationMatcher::AnimationDelay()}))) {}

void TransformAnimationSystem::Execute() {
    if (running_.count() == 0) {
        return;
    }
    const Ecs::EntityList entities = running_.GetEntities();
    for (Ecs::Entity* e : entities) {
        auto* entity = static_cast<AnimationEntity*>(e);
        // The list is a snapshot, and writing to an earlier target may have ended this animation,
        // so membership is tested again before its components are read.
        if (!running_.ContainsEntity(*entity)) {
            continue;
        }
        AnimationComponent& animation = entity->animation();
        const TransformAnimationComponent& tween = entity->transformAnimation();
        const Vector3 value = Easing::Vector3Tween(tween.start, tween.target, animation.currDuration,
                                                   animation.duration, tween.easeType);
        GameEntity* target = animation.entity.Get();
        if (!target) {
            continue;
        }
        if (target->isDestroyed()) {
            // Its end must touch nothing; this frame's value still goes in.
            animation.entity = nullptr;
        }
        // The kind must agree with a component the target already has; otherwise nothing is
        // written, and no component is added to it.
        if (entity->isMoveAnimation() && target->hasPosition()) {
            target->ReplacePosition(value);
        } else if (entity->isRotateAnimation() && target->hasAngle()) {
            target->ReplaceAngle(value);
        } else if (entity->isScaleAnimation() && target->hasScale()) {
            target->ReplaceScale(value);
        }
    }
}
