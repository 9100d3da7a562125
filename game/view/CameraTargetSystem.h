#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

// Glides the camera entity to its CameraTarget: the zoom eases back to 1 while the position moves
// to the target's x and y at the target's speed, a checkpoint follows on the branch, and the
// CameraTarget goes. A speed of 0 or less moves at once (duration 0).
class CameraTargetSystem final : public Ecs::ReactiveSystem<GameEntity> {
public:
    explicit CameraTargetSystem(Contexts& contexts);

    // The seconds of a glide over the distance at the speed; 0 for a speed that is not above 0.
    static float Duration(float distance, float speed);

protected:
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext& context;
    AnimationContext& animationContext_;
};
