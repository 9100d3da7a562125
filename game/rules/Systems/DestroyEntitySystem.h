#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"

class GameContext;

// The last system of the frame: destroys the game entities flagged Destroyed during the frame
// (their views heard of the flag from the game event systems, which run before it). Its
// tear-down destroys every entity that has a view; the frame loop never runs the tear-down pass.
class DestroyEntitySystem final : public Ecs::ReactiveSystem<GameEntity>, public Ecs::ITearDownSystem {
public:
    explicit DestroyEntitySystem(Contexts& contexts);

    using Ecs::ReactiveSystem<GameEntity>::Execute;

    void TearDown() override;

protected:
    bool Filter(GameEntity& entity) override;
    void Execute(const std::vector<GameEntity*>& entities) override;

private:
    GameContext* gameContext;
};
