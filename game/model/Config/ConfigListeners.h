#pragma once

#include <string>

#include "ecs/Listeners.h"
#include "game/model/Config/ConfigComponents.h"
#include "game/model/Config/ConfigForward.h"

// The listeners of the config context's events: the changed entity, then the component's fields.
// The listener components that hold their lists follow the interfaces.

class IConfigHealthListener {
public:
    virtual ~IConfigHealthListener() = default;
    virtual void OnHealth(ConfigEntity& entity, int value) = 0;
};

class IConfigVisualListener {
public:
    virtual ~IConfigVisualListener() = default;
    virtual void OnVisual(ConfigEntity& entity, const std::string& path) = 0;
};

CONFIG_COMPONENTS(TS_DEFINE_LISTENER_COMPONENTS)
