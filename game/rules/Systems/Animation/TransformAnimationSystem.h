#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Writes the eased vector of each running transform animation into its target's Position, Angle
// or Scale (one of them, by the animation's kind); the views follow through their listeners.
class TransformAnimationSystem final : public Ecs::IExecuteSystem {
public:
    explicit TransformAnimationSystem(Contexts& contexts);

    void Execute() override;

private:
    Ecs::Group& running_;
};
