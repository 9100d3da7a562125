#pragma once

#include <vector>

#include "ecs/ReactiveSystem.h"
#include "game/model/Contexts.h"
#include "game/model/Player/PlayerEntity.h"

class PlayerContext;

// Adds bought themes to the profile: each new PurchaseThemeCommand whose theme is not owned yet
// appends it to the owned themes (replacing Theme with the current theme unchanged). The command
// entities are destroyed, last first.
class PurchaseThemeSystem final : public Ecs::ReactiveSystem<PlayerEntity> {
public:
    explicit PurchaseThemeSystem(Contexts& contexts);

protected:
    bool Filter(PlayerEntity& entity) override;
    void Execute(const std::vector<PlayerEntity*>& entities) override;

private:
    PlayerContext* playerContext_;
};
