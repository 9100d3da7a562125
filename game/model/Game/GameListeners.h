/*
 * Declares the callbacks through which changes to game entities reach listeners. An object
 * implements an interface and is added to the matching listener list, which is itself a component
 * of an entity; the event's system then calls the one method with the changed entity and the
 * component's data. Methods return nothing, so a listener cannot veto or answer an event. The last
 * line turns the LISTENER rows of the catalogue into the classes that hold these lists, so a new
 * event needs both a row there and an interface here.
 */
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ecs/Listeners.h"
#include "game/model/Game/GameComponents.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Records/ObjectRef.h"
#include "game/model/Records/Vector3.h"

// The listeners of the game context's events: one interface per event, with one method that
// takes the changed entity and then the fields of the watched component. A Removed event, and
// any event of a flag, passes the entity alone. Listeners register through the listener-list
// methods of the entity (AddPositionListener, RemovePositionListener, ...). The listener
// components that hold their lists follow the interfaces.

class IAngleListener {
public:
    // Virtual here and in each interface below, so that deleting a listener through its interface
    // pointer runs the derived destructor.
    virtual ~IAngleListener() = default;
    virtual void OnAngle(GameEntity& entity, Vector3 value) = 0;
};

class ICheckBoardCommandListener {
public:
    virtual ~ICheckBoardCommandListener() = default;
    virtual void OnCheckBoardCommand(GameEntity& entity) = 0;
};

class ICollideListener {
public:
    virtual ~ICollideListener() = default;
    virtual void OnCollide(GameEntity& entity) = 0;
};

// Separate from ICollideListener, with its own list: an object that follows both the start and the
// end of a collision implements both and registers twice.
class ICollideRemovedListener {
public:
    virtual ~ICollideRemovedListener() = default;
    virtual void OnCollideRemoved(GameEntity& entity) = 0;
};

class IControlPlacePieceCommandListener {
public:
    virtual ~IControlPlacePieceCommandListener() = default;
    // The entity carries the command; the released piece is value. The other command events with
    // data divide their arguments the same way.
    virtual void OnControlPlacePieceCommand(GameEntity& entity, GameEntityRef value) = 0;
};

class ICreateNewPiecesCommandListener {
public:
    virtual ~ICreateNewPiecesCommandListener() = default;
    virtual void OnCreateNewPiecesCommand(GameEntity& entity) = 0;
};

class IDamageBlocksCommandListener {
public:
    virtual ~IDamageBlocksCommandListener() = default;
    // The list is passed by reference, so a listener that needs the blocks after the call copies
    // it.
    virtual void OnDamageBlocksCommand(GameEntity& entity, const std::vector<GameEntityRef>& list) = 0;
};

class IDestroyedListener {
public:
    virtual ~IDestroyedListener() = default;
    virtual void OnDestroyed(GameEntity& entity) = 0;
};

class IExecuteListener {
public:
    virtual ~IExecuteListener() = default;
    virtual void OnExecute(GameEntity& entity) = 0;
};

class IExecuteTimerListener {
public:
    virtual ~IExecuteTimerListener() = default;
    virtual void OnExecuteTimer(GameEntity& entity, float value) = 0;
};

class IGameHealthListener {
public:
    virtual ~IGameHealthListener() = default;
    // Health is a SHARED component, hence the context's name in the interface but not in the
    // method.
    virtual void OnHealth(GameEntity& entity, int value) = 0;
};

class IGameScoreListener {
public:
    virtual ~IGameScoreListener() = default;
    // The total is 64 bits wide although one ChangeScoreCommand adds an int: 2147483647 plus 1
    // still fits. An override must take std::int64_t too, or it does not match.
    virtual void OnScore(GameEntity& entity, std::int64_t value) = 0;
};

class IGameSelectedListener {
public:
    virtual ~IGameSelectedListener() = default;
    virtual void OnSelected(GameEntity& entity) = 0;
};

class IGameSelectedRemovedListener {
public:
    virtual ~IGameSelectedRemovedListener() = default;
    virtual void OnSelectedRemoved(GameEntity& entity) = 0;
};

class IGameVisualListener {
public:
    virtual ~IGameVisualListener() = default;
    virtual void OnVisual(GameEntity& entity, const std::string& path) = 0;
};

class IMecanimListener {
public:
    virtual ~IMecanimListener() = default;
    virtual void OnMecanim(GameEntity& entity, const std::string& key) = 0;
};

class IParentGridListener {
public:
    virtual ~IParentGridListener() = default;
    // Only one grid is passed, so a listener that must undo work on a previous grid has to
    // remember it.
    virtual void OnParentGrid(GameEntity& entity, GameEntityRef value) = 0;
};

class IParentGridRemovedListener {
public:
    virtual ~IParentGridRemovedListener() = default;
    virtual void OnParentGridRemoved(GameEntity& entity) = 0;
};

class IPlaceBlocksCommandListener {
public:
    virtual ~IPlaceBlocksCommandListener() = default;
    virtual void OnPlaceBlocksCommand(GameEntity& entity, const std::vector<GameEntityRef>& list) = 0;
};

class IPlacePieceCommandListener {
public:
    virtual ~IPlacePieceCommandListener() = default;
    virtual void OnPlacePieceCommand(GameEntity& entity, GameEntityRef value) = 0;
};

class IPositionListener {
public:
    virtual ~IPositionListener() = default;
    virtual void OnPosition(GameEntity& entity, Vector3 value) = 0;
};

class IRemovedFromGridListener {
public:
    virtual ~IRemovedFromGridListener() = default;
    virtual void OnRemovedFromGrid(GameEntity& entity) = 0;
};

class IScaleListener {
public:
    virtual ~IScaleListener() = default;
    virtual void OnScale(GameEntity& entity, Vector3 value) = 0;
};

class IVideoTutorialListener {
public:
    virtual ~IVideoTutorialListener() = default;
    virtual void OnVideoTutorial(GameEntity& entity, const std::string& value) = 0;
};

class IViewParentListener {
public:
    virtual ~IViewParentListener() = default;
    virtual void OnViewParent(GameEntity& entity, const GameObjectRef& value) = 0;
};

class IViewParentRemovedListener {
public:
    virtual ~IViewParentRemovedListener() = default;
    virtual void OnViewParentRemoved(GameEntity& entity) = 0;
};

// Stands after the interfaces because the list classes refer to them; the row PositionListener,
// for example, yields PositionListenerComponent.
GAME_COMPONENTS(TS_DEFINE_LISTENER_COMPONENTS)
