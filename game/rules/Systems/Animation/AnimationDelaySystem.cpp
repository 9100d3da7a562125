/*
 * Works through the started animations that still carry a delay. Taking the delay off moves an
 * animation out of this group and into the one AnimationDurationSystem advances, which asks for
 * Animation and Animating without a delay.
 */
#include "game/rules/Systems/Animation/AnimationDelaySystem.h"

#include "engine/Time.h"
#include "game/model/Animation/AnimationContext.h"

AnimationDelaySystem::AnimationDelaySystem(Contexts& contexts)
    : delayed_(contexts.animation().GetGroup(
          AnimationMatcher::AllOf({AnimationMatcher::AnimationDelay(), AnimationMatcher::Animation(),
                                   AnimationMatcher::Animating()}))) {}

void AnimationDelaySystem::Execute() {
    if (delayed_.count() == 0) {
        return;
    }
    const float deltaTime = Engine::Time::deltaTime();
    const Ecs::EntityList entities = delayed_.GetEntities();
    for (std::size_t i = entities.size(); i-- > 0;) {
        auto* entity = static_cast<AnimationEntity*>(entities[i]);
        if (!delayed_.ContainsEntity(*entity)) {
            continue;
        }
        AnimationDelayComponent& delay = entity->animationDelay();
        // The test comes before the subtraction: at 0.06 a frame, a delay of 0.1 goes to 0.04,
        // then to -0.02, and is removed on the third pass.
        if (delay.duration > 0.0f) {
            delay.duration -= deltaTime;
        } else {
            entity->RemoveAnimationDelay();
        }
    }
}
