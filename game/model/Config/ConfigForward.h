#pragma once

// The classes of the config context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class ConfigComponentsLookup;
class ConfigContext;
class ConfigEntity;
class ConfigMatcher;

using ConfigEntityRef = Ecs::EntityRef<ConfigEntity>;
