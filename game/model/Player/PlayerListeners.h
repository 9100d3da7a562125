#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ecs/Listeners.h"
#include "game/model/Player/PlayerComponents.h"
#include "game/model/Player/PlayerForward.h"

// The listeners of the player context's events: one interface per event, with one method that
// takes the changed entity and then the fields of the watched component (the entity alone for a
// Removed event and for a flag). The listener components that hold their lists follow the
// interfaces.

class ILevelScoresListener {
public:
    virtual ~ILevelScoresListener() = default;
    virtual void OnLevelScores(PlayerEntity& entity, const LevelScoreMap& values) = 0;
};

class IPlayedLevelsListener {
public:
    virtual ~IPlayedLevelsListener() = default;
    virtual void OnPlayedLevels(PlayerEntity& entity, const PlayedLevelMap& dict) = 0;
};

class IPlayerScoreListener {
public:
    virtual ~IPlayerScoreListener() = default;
    virtual void OnScore(PlayerEntity& entity, std::int64_t value) = 0;
};

class IPlayerSelectedListener {
public:
    virtual ~IPlayerSelectedListener() = default;
    virtual void OnSelected(PlayerEntity& entity) = 0;
};

class IPlayerSelectedRemovedListener {
public:
    virtual ~IPlayerSelectedRemovedListener() = default;
    virtual void OnSelectedRemoved(PlayerEntity& entity) = 0;
};

class IThemeListener {
public:
    virtual ~IThemeListener() = default;
    virtual void OnTheme(PlayerEntity& entity, const std::string& current,
                         const std::vector<std::string>& purchasedThemes) = 0;
};

PLAYER_COMPONENTS(TS_DEFINE_LISTENER_COMPONENTS)
