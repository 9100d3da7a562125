/*
 * Adds the frame's unscaled time to the Time of the matching player entities and zeroes it again
 * in the cleanup. Both passes use a group fetched in Initialize and do nothing until that has run.
 */
#include "game/rules/Systems/Player/TimeSystem.h"

#include "engine/Time.h"
#include "game/model/Player/PlayerContext.h"

TimeSystem::TimeSystem(Contexts& contexts) : playerContext_(&contexts.player()) {}

void TimeSystem::Initialize() {
    timeGroup_ = &static_cast<Ecs::Context&>(*playerContext_).GetGroup(PlayerMatcher::Time());
}

void TimeSystem::Execute() {
    if (!timeGroup_) {
        return;
    }
    const double delta = Engine::Time::unscaledDeltaTime();
    for (Ecs::Entity* member : timeGroup_->GetEntities()) {
        auto* entity = static_cast<PlayerEntity*>(member);
        // Executes without a cleanup between them add up: 0.016 and then 0.017 give 0.033.
        entity->ReplaceTime(entity->time().value + delta);
    }
}

void TimeSystem::Cleanup() {
    if (!timeGroup_) {
        return;
    }
    for (Ecs::Entity* member : timeGroup_->GetEntities()) {
        static_cast<PlayerEntity*>(member)->ReplaceTime(0.0);
    }
}
