#pragma once

#include <vector>

#include "engine/Math/Vector3.h"
#include "game/model/Game/GameEntity.h"

// What the touch input finds under a world point.
class InputUtils {
public:
    // The game entities whose views' colliders contain the point (x, y), topmost first: for each
    // live collider hit, the entity its object is linked to; objects without a link are skipped.
    static std::vector<GameEntity*> GetRaycastEntities(Engine::Vector3 worldPosition);
};
