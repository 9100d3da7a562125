#pragma once

#include "ecs/Context.h"
#include "game/model/Input/InputEntity.h"
#include "game/model/Input/InputMatcher.h"

// The input context ("Input"), which has no uniques.
class InputContext : public Ecs::ContextOf<InputEntity> {
    using EntityClass = InputEntity;
    using Matchers = InputMatcher;

public:
    InputContext();

    INPUT_COMPONENTS(TS_CONTEXT_MEMBERS)
};
