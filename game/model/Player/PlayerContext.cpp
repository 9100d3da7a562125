#include "game/model/Player/PlayerContext.h"

PlayerContext::PlayerContext()
    : ContextOf(PlayerComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Player", PlayerComponentsLookup::componentNames(),
                                 PlayerComponentsLookup::componentTypes()}) {}
