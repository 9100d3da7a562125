#pragma once

#include <memory>
#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Input/InputEntity.h"

class GameContext;
class InputContext;

// The followed finger is held: the selected piece follows it, a little to the right of the finger
// and above it, so that it stays in sight. The input entity goes either way.
class GameInputDragSystem final : public Ecs::ReactiveSystem<InputEntity> {
public:
    explicit GameInputDragSystem(Contexts& contexts);

    // The offset of the held piece's centre from the finger, and in pos the finger's world point:
    // x a quarter of the piece's tile width; y one tile height plus 0.6 of the piece's height in
    // tiles, the latter scaled by the camera's size over its base size; z 0.
    Vector3 GetShiftValue(GameEntity* selectedEntity, InputEntity* inputEntity, Vector3& pos);

    static std::unique_ptr<Ecs::Collector> GetTrigger(InputContext& context);

protected:
    // Accepted only while a board exists.
    bool Filter(InputEntity& entity) override;
    void Execute(const std::vector<InputEntity*>& entities) override;

private:
    GameContext* gameContext;
};
