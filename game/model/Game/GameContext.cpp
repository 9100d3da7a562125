#include "game/model/Game/GameContext.h"

GameContext::GameContext()
    : ContextOf(GameComponentsLookup::TotalComponents, 0,
                Ecs::ContextInfo{"Game", GameComponentsLookup::componentNames(),
                                 GameComponentsLookup::componentTypes()}) {}
