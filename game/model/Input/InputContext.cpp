#include "game/model/Input/InputContext.h"

InputContext::InputContext()
    : ContextOf(InputComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Input", InputComponentsLookup::componentNames(),
                                 InputComponentsLookup::componentTypes()}) {}
