#pragma once

#include "game/model/Catalogue/ContextMatchers.h"
#include "game/model/Ui/UiComponentsLookup.h"

// One cached matcher per component of the ui context, and the compound-matcher factories
// AllOf and AnyOf over indices or over single-component matchers.
class UiMatcher : public ContextMatchers<UiComponentsLookup> {
    using Lookup = UiComponentsLookup;

public:
    UI_COMPONENTS(TS_MATCHER)
};
