#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Input/InputEntity.h"

class GameContext;
class InputContext;

// A finger went down: when the first entity under it can be dragged and nothing is selected, it
// is picked up (selected, any running animation of it cancelled, grown to full size, its blocks
// set apart). The input entity goes either way.
class GameInputDownSystem final : public Ecs::ReactiveSystem<InputEntity> {
public:
    explicit GameInputDownSystem(Contexts& contexts);

    static std::unique_ptr<Ecs::Collector> GetTrigger(InputContext& context);

protected:
    // Accepted only while a board exists.
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    GameContext* gameContext;
};
