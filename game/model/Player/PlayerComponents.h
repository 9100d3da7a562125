#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Records/GameSessionData.h"
#include "game/model/Shared/SharedComponents.h"

// Level id to best score, in the order the levels were first scored.
using LevelScoreMap = Base::OrderedMap<std::string, std::int64_t>;
// Level id to play count.
using PlayedLevelMap = Base::OrderedMap<std::string, int>;

// The components of the player context: the profile (high scores, played levels, theme), the
// saved running level and the commands of the player systems. Lookup names and field names are
// the keys of the saved game. One row per component in index order (see Catalogue.h).

// clang-format off
#define PLAYER_COMPONENTS(X)                                                                                                           \
    X(ChangeThemeCommand,            changeThemeCommand,            ChangeThemeCommand,                     VALUE,    MANY,   OWN)     \
    X(Id,                            id,                            IdComponent,                            VALUE,    MANY,   SHARED)  \
    X(LevelScores,                   levelScores,                   LevelScoresComponent,                   VALUE,    UNIQUE, OWN)     \
    X(LevelScoresListener,           levelScoresListener,           LevelScoresListenerComponent,           LISTENER, MANY,   OWN)     \
    X(PieceConfig,                   pieceConfig,                   PieceConfigComponent,                   VALUE,    MANY,   SHARED)  \
    X(PlayedLevels,                  playedLevels,                  PlayedLevelsComponent,                  VALUE,    UNIQUE, OWN)     \
    X(PlayedLevelsListener,          playedLevelsListener,          PlayedLevelsListenerComponent,          LISTENER, MANY,   OWN)     \
    X(PlayerData,                    playerData,                    PlayerDataComponent,                    FLAG,     UNIQUE, OWN)     \
    X(PlayerScoreListener,           playerScoreListener,           PlayerScoreListenerComponent,           LISTENER, MANY,   OWN)     \
    X(PlayerSelectedListener,        playerSelectedListener,        PlayerSelectedListenerComponent,        LISTENER, MANY,   OWN)     \
    X(PlayerSelectedRemovedListener, playerSelectedRemovedListener, PlayerSelectedRemovedListenerComponent, LISTENER, MANY,   OWN)     \
    X(PredefinedTray,                predefinedTray,                PredefinedTrayComponent,                VALUE,    MANY,   SHARED)  \
    X(PurchaseThemeCommand,          purchaseThemeCommand,          PurchaseThemeCommand,                   VALUE,    MANY,   OWN)     \
    X(SavedLevel,                    savedLevel,                    SavedLevelComponent,                    VALUE,    MANY,   OWN)     \
    X(SaveLevelCommand,              saveLevelCommand,              SaveLevelCommand,                       FLAG,     MANY,   OWN)     \
    X(Score,                         score,                         ScoreComponent,                         VALUE,    MANY,   SHARED)  \
    X(Selected,                      selected,                      SelectedComponent,                      FLAG,     UNIQUE, SHARED)  \
    X(Theme,                         theme,                         ThemeComponent,                         VALUE,    UNIQUE, OWN)     \
    X(ThemeListener,                 themeListener,                 ThemeListenerComponent,                 LISTENER, MANY,   OWN)     \
    X(TileConfig,                    tileConfig,                    TileConfigComponent,                    VALUE,    MANY,   SHARED)  \
    X(Time,                          time,                          TimeComponent,                          VALUE,    MANY,   OWN)     \
    X(Timer,                         timer,                         TimerComponent,                         VALUE,    MANY,   OWN)

// The theme to make current, when it is owned.
#define COMPONENT_FIELDS_ChangeThemeCommand(F) F(std::string, themeId, ThemeId)
// The best score per level id.
#define COMPONENT_FIELDS_LevelScoresComponent(F) F(LevelScoreMap, values, Values)
// A count per level id.
#define COMPONENT_FIELDS_PlayedLevelsComponent(F) F(PlayedLevelMap, dict, Dict)
// The theme to add to the owned ones.
#define COMPONENT_FIELDS_PurchaseThemeCommand(F) F(std::string, themeId, ThemeId)
// The running game's session record: the very object the game context's GameSession holds.
#define COMPONENT_FIELDS_SavedLevelComponent(F) F(std::shared_ptr<GameSessionData>, sessionData, SessionData)
// The current theme and the owned ones.
#define COMPONENT_FIELDS_ThemeComponent(F) F(std::string, current, Current) F(std::vector<std::string>, purchasedThemes, PurchasedThemes)
// A clock in seconds.
#define COMPONENT_FIELDS_TimeComponent(F) F(double, value, Value)
#define COMPONENT_FIELDS_TimerComponent(F) F(double, value, Value)
// clang-format on

PLAYER_COMPONENTS(TS_DEFINE_COMPONENT)
