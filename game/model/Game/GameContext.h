#pragma once

#include "ecs/Context.h"
#include "game/model/Game/GameEntity.h"
#include "game/model/Game/GameListeners.h"
#include "game/model/Game/GameMatcher.h"

// The game context ("Game"): the live game, with the context-level accessors of its uniques
// (boardEntity, isBoard, gameSessionEntity, gameSession, hasGameSession, SetGameSession,
// ReplaceGameSession, RemoveGameSession, ...).
class GameContext : public Ecs::ContextOf<GameEntity> {
    using EntityClass = GameEntity;
    using Matchers = GameMatcher;

public:
    GameContext();

    GAME_COMPONENTS(TS_CONTEXT_MEMBERS)
};
