/*
 * Ends a drag by clearing the selection and handing the piece to the placement check through a
 * command. Nothing here decides whether the piece fits.
 */
#include "game/rules/Systems/GameInputUpSystem.h"

#include <string>

#include "base/Text.h"
#include "engine/Time.h"
#include "framework/core/Logging/Dbg.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/rules/BoardUtils.h"

GameInputUpSystem::GameInputUpSystem(Contexts& contexts)
    : Ecs::ReactiveSystem<InputEntity>(GetTrigger(contexts.input())), gameContext(&contexts.game()) {}

std::unique_ptr<Ecs::Collector> GameInputUpSystem::GetTrigger(InputContext& context) {
    return context.CreateCollector(InputMatcher::InputUp());
}

bool GameInputUpSystem::Filter(InputEntity& entity) {
    return entity.hasInputUp() && gameContext->isBoard();
}

void GameInputUpSystem::Execute(const std::vector<InputEntity*>& entities) {
    if (Dbg::isLoggable) {
        std::string line = "Running ";
        Base::AppendInt(line, Engine::Time::frameCount());
        Dbg::Log(line, "00BFFF");
    }
    for (InputEntity* input : entities) {
        GameEntity* selected = gameContext->selectedEntity();
        if (selected != nullptr && selected->canDrag()) {
            // Has to be off before the check runs, because ReturnPiece does nothing for a piece
            // that is still Selected. It also makes a second lift in the same batch find no
            // selection, so one release asks for one check.
            selected->isSelected(false);
            BoardUtils::AddControlPlacePieceCommand(*gameContext, selected);
        }
        input->Destroy();
    }
}
