#pragma once

#include "game/model/Input/InputComponents.h"

// The index, lookup name and class of every component of the input context.
class InputComponentsLookup {
    TS_COMPONENTS_LOOKUP(INPUT_COMPONENTS)
};
