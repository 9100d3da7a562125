#pragma once

#include "ecs/Group.h"
#include "ecs/Systems.h"
#include "game/model/Contexts.h"

class GameContext;

// The first system of the frame: counts the timers of the pending commands down by the scaled
// frame time and flags each command whose time is up with Execute, taking its ExecuteTimer away,
// so that its consumer further down the same frame runs it. A timer of 0 is due in the first
// pass after the command was made; a timer is decreased in place, without a replace event.
class CommandExecuteSystem final : public Ecs::IInitializeSystem, public Ecs::IExecuteSystem {
public:
    explicit CommandExecuteSystem(Contexts& contexts);

    void Initialize() override;
    void Execute() override;

private:
    GameContext* gameContext;
    Ecs::Group* timers_;
};
