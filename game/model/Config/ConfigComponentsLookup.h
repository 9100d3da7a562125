#pragma once

#include "game/model/Config/ConfigComponents.h"

// The index, lookup name and class of every component of the config context.
class ConfigComponentsLookup {
    TS_COMPONENTS_LOOKUP(CONFIG_COMPONENTS)
};
