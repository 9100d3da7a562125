#pragma once

#include "game/model/Ui/UiComponents.h"

// The index, lookup name and class of every component of the ui context.
class UiComponentsLookup {
    TS_COMPONENTS_LOOKUP(UI_COMPONENTS)
};
