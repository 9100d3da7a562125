#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Input/InputEntity.h"

class GameContext;
class InputContext;

// The followed finger was lifted: the selected piece is let go and a placement check of it is
// asked for, which runs in the next frame. The input entity goes either way.
class GameInputUpSystem final : public Ecs::ReactiveSystem<InputEntity> {
public:
    explicit GameInputUpSystem(Contexts& contexts);

    static std::unique_ptr<Ecs::Collector> GetTrigger(InputContext& context);

protected:
    // Accepted only while a board exists.
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    GameContext* gameContext;
};
