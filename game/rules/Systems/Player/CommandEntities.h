#pragma once

#include <vector>

// How the player systems end: the command entities they served are destroyed, last first (one
// already destroyed meanwhile is skipped).
class CommandEntities {
public:
    template <class TEntity>
    static void DestroyLastFirst(const std::vector<TEntity*>& entities) {
        for (auto it = entities.rbegin(); it != entities.rend(); ++it) {
            if ((*it)->isEnabled()) {
                (*it)->Destroy();
            }
        }
    }
};
