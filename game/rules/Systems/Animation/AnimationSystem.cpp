#include "game/rules/Systems/Animation/AnimationSystem.h"

#include <deque>
#include <string>

#include "ecs/EntityRef.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Game/GameContext.h"

AnimationSystem::AnimationSystem(Contexts& contexts) : context_(contexts.animation()) {}

AnimationSystem::~AnimationSystem() = default;

void AnimationSystem::Initialize() {
    added_ = context_.CreateCollector(AnimationMatcher::Animation());
    // A queue left by an earlier tree on the same context keeps its waiting animations.
    if (!context_.hasAnimationQueue()) {
        context_.SetAnimationQueue(AnimationQueueMap{});
    }
    running_ = &context_
                    .GetGroup(AnimationMatcher::AllOf(
                        {AnimationMatcher::Animating(), AnimationMatcher::Animation()}))
                    .group();
}

void AnimationSystem::Execute() {
    if (!added_) {
        return;
    }
    Enqueue();
    Start();
}

void AnimationSystem::TearDown() {
    if (added_) {
        added_->ClearCollectedEntities();
        added_->Deactivate();
    }
}

void AnimationSystem::Enqueue() {
    if (added_->count() == 0) {
        return;
    }
    AnimationQueueMap& queues = context_.animationQueue().queues;
    for (std::size_t i = 0; i < static_cast<std::size_t>(added_->count()); ++i) {
        auto* entity = static_cast<AnimationEntity*>(added_->At(i));
        // Destroyed since it was made (its target's animations were cancelled meanwhile).
        if (!entity->isEnabled() || !entity->hasAnimation()) {
            continue;
        }
        AnimationComponent& animation = entity->animation();
        queues[animation.branch].push_back(AnimationEntityRef(entity));
        if (GameEntity* target = animation.entity.Get()) {
            // In place: a replacement would read as a removal and cancel the target's animations.
            if (target->hasAnimatingEntity()) {
                target->animatingEntity().animationEntities.push_back(AnimationEntityRef(entity));
            } else {
                target->AddAnimatingEntity({AnimationEntityRef(entity)});
            }
        }
    }
    added_->ClearCollectedEntities();
}

void AnimationSystem::RunningIn(const std::string& branch, bool& running, bool& single) const {
    running = false;
    single = false;
    for (std::size_t i = 0; i < static_cast<std::size_t>(running_->count()); ++i) {
        auto* entity = static_cast<AnimationEntity*>(running_->At(i));
        if (entity->animation().branch == branch) {
            running = true;
            if (entity->isSingleAnimation()) {
                single = true;
                return;
            }
        }
    }
}

void AnimationSystem::Start() {
    AnimationQueueMap& queues = context_.animationQueue().queues;
    for (auto& [branch, queue] : queues) {
        if (queue.empty()) {
            continue;
        }
        bool running = false;
        bool runningSingle = false;
        RunningIn(branch, running, runningSingle);
        while (!queue.empty()) {
            AnimationEntity* head = queue.front().Get();
            const bool headSingle = head && head->isSingleAnimation();
            if (running && (runningSingle || headSingle)) {
                break;
            }
            queue.pop_front();
            if (!head) {
                continue;  // destroyed while it waited
            }
            GameEntity* target = head->hasAnimation() ? head->animation().entity.Get() : nullptr;
            if (target && target->hasAnimatingEntity()) {
                head->isAnimating(true);
                running = true;
                runningSingle = runningSingle || headSingle;
            } else {
                // Its target went before it was queued (or it never had one): nothing would start
                // or cancel it any more, so it goes now instead of staying behind for good.
                head->Destroy();
            }
        }
    }
}
