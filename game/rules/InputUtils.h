#pragma once

#include <vector>

#include "engine/Math/Vector3.h"

class GameEntity;

// What the player's finger (or a block's view) is over: the game entities whose views have a
// live collider at a world point.
class InputUtils {
public:
    // Every entity linked to an object whose collider contains (p.x, p.y), in the physics query's
    // hit order (topmost first); z is ignored and hits without a linked entity are left out.
    static std::vector<GameEntity*> GetRaycastEntities(const Engine::Vector3& worldPosition);
};
