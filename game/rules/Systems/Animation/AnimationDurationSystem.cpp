/*
 * Keeps the clock of the animations that are started and have no delay left, and ends those whose
 * time is up. Execute walks a list taken at the start of the pass and hands a finished animation
 * to Complete, whose callback can change the group while the walk goes on.
 */
#include "game/rules/Systems/Animation/AnimationDurationSystem.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "ecs/EntityRef.h"
#include "engine/Time.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"

namespace {

// Everything used after the callback is looked up again through a ref, as the callback may have
// destroyed the target or the animation.
void Complete(AnimationEntity& entity) {
    AnimationComponent& animation = entity.animation();
    GameEntity* target = animation.entity.Get();
    if (target && animation.destroyOnComplete) {
        target->isDestroyed(true);
    }
    // The callback may change anything, this animation included: keep what it needs first.
    const AnimationEntityRef self(&entity);
    const GameEntityRef targetRef = animation.entity;
    // Called from a copy, so the function stays alive even if the callback destroys the animation
    // that holds the original.
    const std::function<void()> onComplete = animation.onComplete;
    if (onComplete) {
        onComplete();
    }
    target = targetRef.Get();
    if (target && target->hasAnimatingEntity()) {
        std::vector<AnimationEntityRef>& list = target->animatingEntity().animationEntities;
        const auto it = std::find(list.begin(), list.end(), self);
        if (it != list.end()) {
            list.erase(it);
        }
        // An AnimatingEntity is not kept with an empty list. The erase comes first, so
        // AnimationCleanupSystem, which reacts to this removal, finds nothing left to destroy.
        if (list.empty()) {
            target->RemoveAnimatingEntity();
        }
    }
    if (AnimationEntity* alive = self.Get()) {
        alive->Destroy();
    }
}

}  // namespace

AnimationDurationSystem::AnimationDurationSystem(Contexts& contexts)
    : running_(contexts.animation().GetGroup(
          AnimationMatcher::AllOf({AnimationMatcher::Animation(), AnimationMatcher::Animating()})
              .NoneOf({AnimationMatcher::AnimationDelay()}))) {}

void AnimationDurationSystem::Execute() {
    if (running_.count() == 0) {
        return;
    }
    const float deltaTime = Engine::Time::deltaTime();
    const Ecs::EntityList entities = running_.GetEntities();
    for (std::size_t i = entities.size(); i-- > 0;) {
        auto* entity = static_cast<AnimationEntity*>(entities[i]);
        // An earlier completion's callback may have ended it.
        if (!running_.ContainsEntity(*entity)) {
            continue;
        }
        AnimationComponent& animation = entity->animation();
        // With a duration of 0.1 and frames of 0.06 the time goes to 0.06, then to 0.12, and the
        // third pass completes it.
        if (animation.currDuration <= animation.duration) {
            animation.currDuration += deltaTime;
        } else {
            Complete(*entity);
        }
    }
}
