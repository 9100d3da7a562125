#pragma once

#include "game/model/Catalogue/ContextMatchers.h"
#include "game/model/Input/InputComponentsLookup.h"

// One cached matcher per component of the input context, and the compound-matcher factories
// AllOf and AnyOf over indices or over single-component matchers.
class InputMatcher : public ContextMatchers<InputComponentsLookup> {
    using Lookup = InputComponentsLookup;

public:
    INPUT_COMPONENTS(TS_MATCHER)
};
