#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerEntity.h"

class PlayerContext;

// A per-frame clock: each frame's execute adds the unscaled frame time to the Time of every player
// entity that has one, and the cleanup sets it back to 0, so that between the two Time holds the
// frame's unscaled duration.
class TimeSystem final : public Ecs::IInitializeSystem,
                         public Ecs::IExecuteSystem,
                         public Ecs::ICleanupSystem {
public:
    explicit TimeSystem(Contexts& contexts);

    void Initialize() override;
    void Execute() override;
    void Cleanup() override;

private:
    PlayerContext* playerContext_;
    Ecs::Group* timeGroup_ = nullptr;
};
