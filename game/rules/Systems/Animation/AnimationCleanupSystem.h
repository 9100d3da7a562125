#pragma once

#include "ecs/Group.h"
#include "ecs/HandlerList.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Cancels an entity's animations: when a game entity loses its AnimatingEntity (the component
// removed, or the entity destroyed), every animation of the list it had is destroyed, running or
// still queued.
//
// A replacement of AnimatingEntity counts as a removal too, so the systems that attach and detach
// animations change the list in place.
class AnimationCleanupSystem final : public Ecs::IInitializeSystem {
public:
    explicit AnimationCleanupSystem(Contexts& contexts);
    ~AnimationCleanupSystem() override;

    void Initialize() override;

private:
    GameContext& context_;
    Ecs::Group* animating_ = nullptr;
    Ecs::HandlerId subscription_ = 0;
};
