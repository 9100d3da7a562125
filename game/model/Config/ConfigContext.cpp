#include "game/model/Config/ConfigContext.h"

ConfigContext::ConfigContext()
    : ContextOf(ConfigComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Config", ConfigComponentsLookup::componentNames(),
                                 ConfigComponentsLookup::componentTypes()}) {}
