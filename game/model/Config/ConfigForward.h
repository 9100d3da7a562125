#pragma once

// The classes of the config context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (see Ecs::EntityRef).

#include "ecs/EntityRef.h"

class ConfigComponentsLookup;
class ConfigContext;
class ConfigEntity;
class ConfigMatcher;

using ConfigEntityRef = Ecs::EntityRef<ConfigEntity>;
