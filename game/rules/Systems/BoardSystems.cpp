#include "game/rules/Systems/BoardSystems.h"

#include "game/rules/Systems/CheckBoardSystem.h"
#include "game/rules/Systems/CheckMoveSystem.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "game/rules/Systems/GenerateNewPiecesSystem.h"
#include "game/rules/Systems/LoadLevelSystem.h"
#include "game/rules/Systems/PlaceholderSystem.h"
#include "game/rules/Systems/RemoveBlocksByColorSystem.h"
#include "game/rules/Systems/TutorialSystem.h"

BoardSystems::BoardSystems(Contexts& contexts) : NamedFeature("BoardSystems") {
    Add(std::make_unique<CommandExecuteSystem>(contexts));
    Add(std::make_unique<CheckMoveSystem>(contexts));
    Add(std::make_unique<LoadLevelSystem>(contexts));
    Add(std::make_unique<GenerateNewPiecesSystem>(contexts));
    Add(std::make_unique<GameInputSystems>(contexts));
    Add(PlaceholderSystem::Make("ControlPiecePlacementSystem"));
    Add(PlaceholderSystem::Make("PiecePlacementSystem"));
    Add(PlaceholderSystem::Make("ClearBoardSystem"));
    Add(PlaceholderSystem::Make("HealthSystem"));
    Add(PlaceholderSystem::Make("RemoveBlocksSystem"));
    Add(std::make_unique<CheckBoardSystem>(contexts));
    Add(PlaceholderSystem::Make("ScoreSystem"));
    Add(std::make_unique<RemoveBlocksByColorSystem>(contexts));
}

GameInputSystems::GameInputSystems(Contexts& contexts) : NamedFeature("GameInputSystems") {
    Add(PlaceholderSystem::Make("GameInputDownSystem"));
    Add(PlaceholderSystem::Make("GameInputDragSystem"));
    Add(std::make_unique<TutorialSystem>(contexts));
    Add(PlaceholderSystem::Make("GameInputUpSystem"));
}
