#pragma once

#include <memory>

#include "ecs/Collector.h"
#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Animation/AnimationForward.h"
#include "game/model/Contexts.h"

// Queues the animations made since the last pass in their branches and starts them by the branch
// rules: an animation that is not single starts as soon as it is queued and runs beside the others
// of its branch; a single one waits until nothing of its branch runs, and nothing of its branch
// starts while it runs.
class AnimationSystem final : public Ecs::IInitializeSystem,
                              public Ecs::IExecuteSystem,
                              public Ecs::ITearDownSystem {
public:
    explicit AnimationSystem(Contexts& contexts);
    ~AnimationSystem() override;

    void Initialize() override;
    void Execute() override;
    void TearDown() override;

private:
    void Enqueue();
    void Start();
    // Whether an animation of the branch runs, and whether one of those is single.
    void RunningIn(const std::string& branch, bool& running, bool& single) const;

    AnimationContext& context_;
    std::unique_ptr<Ecs::Collector> added_;
    Ecs::Group* running_ = nullptr;
};
