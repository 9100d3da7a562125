#pragma once

#include <memory>

#include "ecs/Collector.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

// Sets the target's Mecanim to the trigger key of each state animation as it starts (after its
// delay), which makes the target's view play that animator state.
class MecanimAnimationSystem final : public Ecs::IInitializeSystem,
                                     public Ecs::IExecuteSystem,
                                     public Ecs::ITearDownSystem {
public:
    explicit MecanimAnimationSystem(Contexts& contexts);

    void Initialize() override;
    void Execute() override;
    void TearDown() override;

private:
    AnimationContext& context_;
    std::unique_ptr<Ecs::Collector> started_;
};
