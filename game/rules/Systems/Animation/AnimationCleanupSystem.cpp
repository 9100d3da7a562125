/*
 * Ties the life of animations to their target through one subscription. Initialize hooks the
 * removal event of the AnimatingEntity group, the handler destroys what the removed component
 * listed, and the destructor unhooks it.
 */
#include "game/rules/Systems/Animation/AnimationCleanupSystem.h"

#include <vector>

#include "ecs/EntityRef.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"

AnimationCleanupSystem::AnimationCleanupSystem(Contexts& contexts) : context_(contexts.game()) {}

AnimationCleanupSystem::~AnimationCleanupSystem() {
    // Still null when Initialize never ran; there is nothing to unsubscribe then.
    if (animating_) {
        (void)animating_->OnEntityRemoved.Remove(subscription_);  // gone already only if never added
    }
}

void AnimationCleanupSystem::Initialize() {
    animating_ = &context_.GetGroup(GameMatcher::AnimatingEntity()).group();
    subscription_ =
        animating_->OnEntityRemoved.Add([](Ecs::Group&, Ecs::Entity&, int index, Ecs::IComponent* component) {
            // The list is read from the component handed in, not from the entity, which may have
            // lost it by now.
            if (index != GameComponentsLookup::AnimatingEntity || !component) {
                return;
            }
            // A copy: destroying an animation may reach this list again.
            const std::vector<AnimationEntityRef> animations =
                static_cast<AnimatingEntityComponent*>(component)->animationEntities;
            for (const AnimationEntityRef& ref : animations) {
                // Null for an animation that was destroyed earlier.
                if (AnimationEntity* animation = ref.Get()) {
                    animation->Destroy();
                }
            }
        });
}
