#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerEntity.h"

class PlayerContext;

// Switches the profile's theme: each new ChangeThemeCommand, in the order they came, makes its
// theme current when the profile owns it (replacing Theme, which tells the views); a theme that
// is not owned is ignored. The command entities are destroyed, last first.
class ChangeThemeSystem final : public Ecs::ReactiveSystem<PlayerEntity> {
public:
    explicit ChangeThemeSystem(Contexts& contexts);

protected:
    bool Filter(PlayerEntity& entity) override;
    void Execute(const std::vector<PlayerEntity*>& entities) override;

private:
    PlayerContext* playerContext_;
};
