#pragma once

#include "game/model/Catalogue/ContextMatchers.h"
#include "game/model/Config/ConfigComponentsLookup.h"

// One cached matcher per component of the config context, and the compound-matcher factories
// AllOf and AnyOf over indices or over single-component matchers.
class ConfigMatcher : public ContextMatchers<ConfigComponentsLookup> {
    using Lookup = ConfigComponentsLookup;

public:
    CONFIG_COMPONENTS(TS_MATCHER)
};
