/*
 * Keeps the selected piece near the finger by rewriting its position for each drag input.
 * GetShiftValue supplies both the finger's world point and the offset from it, and Execute turns
 * their sum into the tray's local space. Without a draggable selected piece the input is only
 * consumed.
 */
#include "game/rules/Systems/GameInputDragSystem.h"

#include "game/model/Config/ConfigEntity.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/rules/Config/ConfigManager.h"
#include "game/rules/Constants.h"

GameInputDragSystem::GameInputDragSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<InputEntity>(GetTrigger(contexts.input())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> GameInputDragSystem::GetTrigger(InputContext& context) {
    return context.CreateCollector(InputMatcher::InputDrag());
}

bool GameInputDragSystem::Filter(InputEntity& entity) {
    return entity.hasInputDrag() && gameContext->isBoard();
}

void GameInputDragSystem::Execute(const std::vector<InputEntity*>& entities) {
    for (InputEntity* input : entities) {
        GameEntity* selected = gameContext->selectedEntity();
        if (selected != nullptr && selected->canDrag()) {
            Vector3 pos;
            const Vector3 shift = GetShiftValue(selected, input, pos);
            // A missing tray or tray position counts as the default vector. The subtraction below
            // amounts to finger plus shift minus tray: finger y 1, shift y 3 and tray y -4 give a
            // local y of 8.
            GameEntity* tray = gameContext->pieceTrayEntity();
            const Vector3 trayPosition =
                tray != nullptr && tray->hasPosition() ? tray->position().value : Vector3();
            // The piece's position is local to the tray.
            selected->ReplacePosition(pos - (trayPosition - shift));
        }
        input->Destroy();
    }
}

Vector3 GameInputDragSystem::GetShiftValue(GameEntity* selectedEntity, InputEntity* inputEntity,
                                           Vector3& pos) {
    pos = inputEntity->inputDrag().value;
    Vector2 tileSize;
    if (const ConfigEntity* config = ConfigManager::GetConfigEntity(selectedEntity);
        config != nullptr && config->hasGridConfig()) {
        tileSize = config->gridConfig().tileSize;
    }
    // A piece without a grid counts as zero rows, which leaves a lift of one tile height.
    const int rows = selectedEntity->hasGrid() ? selectedEntity->grid().array.height() : 0;
    const float baseSize = Constants::Game::BASE_CAMERA_ORTOGRAPHIC_SIZE;
    float size = baseSize;
    // Without an orthographic camera the size ratio stays 1.
    if (GameEntity* camera = gameContext->cameraEntity(); camera != nullptr && camera->hasOrthographic()) {
        size = camera->orthographic().size;
    }
    // For 1 by 1 tiles and 3 rows the lift is 1 + 3 * 0.6 = 2.8 at the base camera size, and 1 +
    // 1.8 * 2 = 4.6 at twice that size.
    return Vector3(tileSize.x * 0.25f,
                   tileSize.y + ((tileSize.y * static_cast<float>(rows)) * 0.6f) * (size / baseSize), 0.0f);
}
