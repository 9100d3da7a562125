#pragma once

#include "game/rules/Config/ConfigManager.h"

// The config entity of an entity by its own Id, as an operation on the entity: the board and the
// piece tray find their grid configuration this way.
class ConfigExtensions {
public:
    template <class TEntity>
    static ConfigEntity* GetConfigEntity(const TEntity& entity) {
        return ConfigManager::GetConfigEntity(&entity);
    }
};
