#pragma once

// The classes of the ui context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class UiComponentsLookup;
class UiContext;
class UiEntity;
class UiMatcher;

using UiEntityRef = Ecs::EntityRef<UiEntity>;
