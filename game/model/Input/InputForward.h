#pragma once

// The classes of the input context, declared without their definitions, for headers that only name
// them, and the checked reference to one of its entities (complete in ecs/EntityRef.h).

namespace Ecs {
template <class E>
class EntityRef;
}

class InputComponentsLookup;
class InputContext;
class InputEntity;
class InputMatcher;

using InputEntityRef = Ecs::EntityRef<InputEntity>;
