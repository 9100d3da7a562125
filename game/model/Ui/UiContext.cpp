#include "game/model/Ui/UiContext.h"

UiContext::UiContext()
    : ContextOf(UiComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Ui", UiComponentsLookup::componentNames(),
                                 UiComponentsLookup::componentTypes()}) {}
