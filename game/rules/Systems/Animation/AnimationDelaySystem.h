#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Counts down the delay of each started animation by the frame time; a delay that has run out is
// removed in the next frame, and from then on the animation's time counts.
class AnimationDelaySystem final : public Ecs::IExecuteSystem {
public:
    explicit AnimationDelaySystem(Contexts& contexts);

    void Execute() override;

private:
    Ecs::Group& delayed_;
};
