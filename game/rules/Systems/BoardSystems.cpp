#include "game/rules/Systems/BoardSystems.h"

#include "game/rules/Systems/CheckMoveSystem.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "game/rules/Systems/GameInputDownSystem.h"
#include "game/rules/Systems/GameInputDragSystem.h"
#include "game/rules/Systems/GameInputUpSystem.h"
#include "game/rules/Systems/GenerateNewPiecesSystem.h"
#include "game/rules/Systems/InputCleanupSystem.h"
#include "game/rules/Systems/LoadLevelSystem.h"
#include "game/rules/Systems/PlaceholderSystem.h"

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
    Add(PlaceholderSystem::Make("CheckBoardSystem"));
    Add(PlaceholderSystem::Make("ScoreSystem"));
    Add(PlaceholderSystem::Make("RemoveBlocksByColorSystem"));
}

GameInputSystems::GameInputSystems(Contexts& contexts) : NamedFeature("GameInputSystems") {
    Add(std::make_unique<GameInputDownSystem>(contexts));
    Add(std::make_unique<GameInputDragSystem>(contexts));
    Add(PlaceholderSystem::Make("TutorialSystem"));
    Add(std::make_unique<GameInputUpSystem>(contexts));
    // Cleanup only: runs after the whole frame's execute pass.
    Add(std::make_unique<InputCleanupSystem>(contexts));
}
