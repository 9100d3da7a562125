#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Hands the eased number of each running value animation to its update callback.
class ValueAnimationSystem final : public Ecs::IExecuteSystem {
public:
    explicit ValueAnimationSystem(Contexts& contexts);

    void Execute() override;

private:
    Ecs::Group& running_;
};
