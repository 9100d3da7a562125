/*
 * Builds the frame's board rules as two ordered lists of systems, the input list being nested as
 * one entry of the board list. The systems share no direct calls; they pass work on through
 * command entities, so the order of the Add calls decides whether a command is handled in the same
 * frame or a later one.
 */
#include "game/rules/Systems/BoardSystems.h"

#include "game/rules/Systems/CheckBoardSystem.h"
#include "game/rules/Systems/CheckMoveSystem.h"
#include "game/rules/Systems/ClearBoardSystem.h"
#include "game/rules/Systems/CommandExecuteSystem.h"
#include "game/rules/Systems/ControlPiecePlacementSystem.h"
#include "game/rules/Systems/GameInputDownSystem.h"
#include "game/rules/Systems/GameInputDragSystem.h"
#include "game/rules/Systems/GameInputUpSystem.h"
#include "game/rules/Systems/GenerateNewPiecesSystem.h"
#include "game/rules/Systems/HealthSystem.h"
#include "game/rules/Systems/InputCleanupSystem.h"
#include "game/rules/Systems/LoadLevelSystem.h"
#include "game/rules/Systems/PiecePlacementSystem.h"
#include "game/rules/Systems/RemoveBlocksByColorSystem.h"
#include "game/rules/Systems/RemoveBlocksSystem.h"
#include "game/rules/Systems/ScoreSystem.h"
#include "game/rules/Systems/TutorialSystem.h"

BoardSystems::BoardSystems(Contexts& contexts) : NamedFeature("BoardSystems") {
    // Must stay first: it sets the Execute flag that the command consumers below are triggered by.
    Add(std::make_unique<CommandExecuteSystem>(contexts));
    // Runs after the flagging and before the consumers, so a command that falls due and is
    // destroyed within this frame is still counted as pending once.
    Add(std::make_unique<CheckMoveSystem>(contexts));
    Add(std::make_unique<LoadLevelSystem>(contexts));
    Add(std::make_unique<GenerateNewPiecesSystem>(contexts));
    Add(std::make_unique<GameInputSystems>(contexts));
    Add(std::make_unique<ControlPiecePlacementSystem>(contexts));
    Add(std::make_unique<PiecePlacementSystem>(contexts));
    Add(std::make_unique<ClearBoardSystem>(contexts));
    Add(std::make_unique<HealthSystem>(contexts));
    Add(std::make_unique<RemoveBlocksSystem>(contexts));
    Add(std::make_unique<CheckBoardSystem>(contexts));
    Add(std::make_unique<ScoreSystem>(contexts));
    Add(std::make_unique<RemoveBlocksByColorSystem>(contexts));
}

GameInputSystems::GameInputSystems(Contexts& contexts) : NamedFeature("GameInputSystems") {
    Add(std::make_unique<GameInputDownSystem>(contexts));
    Add(std::make_unique<GameInputDragSystem>(contexts));
    // Placed before the finger-up system so that the tutorial's restrictions come ahead of the
    // release.
    Add(std::make_unique<TutorialSystem>(contexts));
    Add(std::make_unique<GameInputUpSystem>(contexts));
    // Cleanup only: runs after the whole frame's execute pass.
    Add(std::make_unique<InputCleanupSystem>(contexts));
}
