/*
 * Fixes the order in which the listeners of different events hear about one frame's changes. The
 * constructor adds the systems one by one, and their sequence is the run order, so moving a line
 * changes what listeners have already been told when they are called.
 */
#include "game/model/Events/GameEventSystems.h"

#include <memory>

#include "game/model/Events/EventSystems.h"

GameEventSystems::GameEventSystems(Contexts& contexts) {
    // Priority 0.
    Add(std::make_unique<CheckBoardCommandEventSystem>(contexts));
    Add(std::make_unique<CollideEventSystem>(contexts));
    // If an entity gained and lost Collide since the last run, only this system serves it, as the
    // Added one requires the component to be present.
    Add(std::make_unique<CollideRemovedEventSystem>(contexts));
    Add(std::make_unique<ControlPlacePieceCommandEventSystem>(contexts));
    Add(std::make_unique<CreateNewPiecesCommandEventSystem>(contexts));
    Add(std::make_unique<DamageBlocksCommandEventSystem>(contexts));
    Add(std::make_unique<ExecuteEventSystem>(contexts));
    Add(std::make_unique<ExecuteTimerEventSystem>(contexts));
    // ConfigEventSystems creates this system too; running both features would deliver each config
    // event twice.
    Add(std::make_unique<ConfigHealthEventSystem>(contexts));
    Add(std::make_unique<GameHealthEventSystem>(contexts));
    Add(std::make_unique<ParentGridEventSystem>(contexts));
    Add(std::make_unique<ParentGridRemovedEventSystem>(contexts));
    Add(std::make_unique<PlaceBlocksCommandEventSystem>(contexts));
    Add(std::make_unique<PlacePieceCommandEventSystem>(contexts));
    Add(std::make_unique<GameScoreEventSystem>(contexts));
    Add(std::make_unique<PlayerScoreEventSystem>(contexts));
    Add(std::make_unique<GameSelectedEventSystem>(contexts));
    Add(std::make_unique<PlayerSelectedEventSystem>(contexts));
    Add(std::make_unique<GameSelectedRemovedEventSystem>(contexts));
    Add(std::make_unique<PlayerSelectedRemovedEventSystem>(contexts));
    Add(std::make_unique<VideoTutorialEventSystem>(contexts));
    Add(std::make_unique<ViewParentEventSystem>(contexts));
    Add(std::make_unique<ViewParentRemovedEventSystem>(contexts));
    // Priority 1.
    Add(std::make_unique<AngleEventSystem>(contexts));
    Add(std::make_unique<MecanimEventSystem>(contexts));
    // Position comes after ParentGrid and ViewParent, so an entity changed in both has its parent
    // reported before its position.
    Add(std::make_unique<PositionEventSystem>(contexts));
    Add(std::make_unique<ScaleEventSystem>(contexts));
    Add(std::make_unique<ConfigVisualEventSystem>(contexts));
    Add(std::make_unique<GameVisualEventSystem>(contexts));
    // Priority 2: Destroyed comes last but one, right before the frame's destroy system.
    Add(std::make_unique<DestroyedEventSystem>(contexts));
    Add(std::make_unique<RemovedFromGridEventSystem>(contexts));
}
