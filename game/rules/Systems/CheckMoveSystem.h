#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

class AnimationContext;
class GameContext;

// The second system of the frame: watches the pending commands and the running animations of a
// game session. After each burst of commands it issues exactly one board check, in the first
// frame in which no command is pending and no animation runs; with an empty tray and nothing
// pending it issues a tray refill; and it marks the session scorable once everything has settled.
// It also counts the session's duration. Without a session it only clears its latch.
class CheckMoveSystem final : public Ecs::IInitializeSystem, public Ecs::IExecuteSystem {
public:
    explicit CheckMoveSystem(Contexts& contexts);

    // Builds the two groups.
    void Initialize() override;
    void Execute() override;

    // The latch: set once a burst of commands has been seen, cleared when its board check is issued.
    bool canCheckBoard() const { return canCheckBoard_; }

private:
    void CheckBoard();
    void CheckTray();
    void CheckScorable(GameEntity& session);

    GameContext* gameContext;
    AnimationContext* animationContext;
    // Game entities with Execute or ExecuteTimer and without CheckBoardCommand.
    Ecs::Group* commandGroup = nullptr;
    // Animation entities with Animation.
    Ecs::Group* animationGroup = nullptr;
    bool canCheckBoard_ = false;
};
