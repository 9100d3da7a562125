#pragma once

#include "ecs/Context.h"
#include "game/model/Player/PlayerEntity.h"
#include "game/model/Player/PlayerListeners.h"
#include "game/model/Player/PlayerMatcher.h"

// The player context ("Player"), with the context-level accessors of its uniques (LevelScores, PlayedLevels,
// PlayerData, Selected, Theme).
class PlayerContext : public Ecs::ContextOf<PlayerEntity> {
    using EntityClass = PlayerEntity;
    using Matchers = PlayerMatcher;

public:
    PlayerContext();

    PLAYER_COMPONENTS(TS_CONTEXT_MEMBERS)
};
