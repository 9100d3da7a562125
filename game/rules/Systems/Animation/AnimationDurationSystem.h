#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Advances the time of each running animation by the frame time, and completes it in the frame
// after its time has passed its duration: the target flagged Destroyed when asked, the completion
// callback, the animation taken off its target's list, the animation entity destroyed.
class AnimationDurationSystem final : public Ecs::IExecuteSystem {
public:
    explicit AnimationDurationSystem(Contexts& contexts);

    void Execute() override;

private:
    Ecs::Group& running_;
};
