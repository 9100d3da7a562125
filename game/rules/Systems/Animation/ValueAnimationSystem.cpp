/*
 * Each frame this turns the elapsed share of each running value animation into an eased number and
 * passes it to the animation's callback. Nothing is stored back, so the callback is the sole
 * receiver.
 */
#include "game/rules/Systems/Animation/ValueAnimationSystem.h"

#include <functional>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Easing/Easing.h"

ValueAnimationSystem::ValueAnimationSystem(Contexts& contexts)
    : running_(contexts.animation().GetGroup(
          AnimationMatcher::AllOf({AnimationMatcher::ValueAnimation(), AnimationMatcher::Animation(),
                                   AnimationMatcher::Animating()})
              .NoneOf({AnimationMatcher::AnimationDelay()}))) {}

void ValueAnimationSystem::Execute() {
    if (running_.count() == 0) {
        return;
    }
    const Ecs::EntityList entities = running_.GetEntities();
    for (Ecs::Entity* e : entities) {
        auto* entity = static_cast<AnimationEntity*>(e);
        if (!running_.ContainsEntity(*entity)) {
            continue;
        }
        const AnimationComponent& animation = entity->animation();
        const ValueAnimationComponent& tween = entity->valueAnimation();
        // From 10 to 30 with an eased fraction of 0.25 gives 15. At 2 seconds of 1, p is 2 and
        // exactly 30 is sent.
        const float p = animation.currDuration / animation.duration;
        // Not below 1 also when p is not a number (both durations 0): the end value.
        const float value =
            p < 1.0f ? tween.from + (tween.to - tween.from) * Easing::Interpolate(p, tween.easeType)
                     : tween.to;
        if (tween.onUpdate) {
            // A copy: the callback may end this animation.
            const std::function<void(float)> onUpdate = tween.onUpdate;
            // The entity and its tween may be gone once this returns, so neither is read
            // afterwards.
            onUpdate(value);
        }
    }
}
