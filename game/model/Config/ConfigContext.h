#pragma once

#include "ecs/Context.h"
#include "game/model/Config/ConfigEntity.h"
#include "game/model/Config/ConfigListeners.h"
#include "game/model/Config/ConfigMatcher.h"

// The config context ("Config"), with the context-level accessors of its uniques (Config, LifeConfig,
// ScoreConfig).
class ConfigContext : public Ecs::ContextOf<ConfigEntity> {
    using EntityClass = ConfigEntity;
    using Matchers = ConfigMatcher;

public:
    ConfigContext();

    CONFIG_COMPONENTS(TS_CONTEXT_MEMBERS)
};
