#pragma once

#include <string>
#include <vector>

#include "base/OrderedMap.h"
#include "ecs/EntityRef.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Config/ConfigForward.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/Vector2.h"
#include "game/model/Shared/SharedComponents.h"

// Config id to config entity, in load order.
using ConfigEntityMap = Base::OrderedMap<std::string, ConfigEntityRef>;
// Colour index to number of blocks of that colour.
using ColorPool = Base::OrderedMap<int, int>;
// Score threshold to weight, in the order written.
using WeightByScore = Base::OrderedMap<int, float>;

// The components of the config context: the game's configuration, one entity per config id.
// Lookup names and field names are the keys of the configuration files. One row per component in
// index order (see Catalogue.h).

// clang-format off
#define CONFIG_COMPONENTS(X)                                                                                \
    X(AdsConfig,            adsConfig,            AdsConfigComponent,            VALUE,    MANY,   OWN)     \
    X(Breakable,            breakable,            BreakableComponent,            FLAG,     MANY,   SHARED)  \
    X(ColliderConfig,       colliderConfig,       ColliderConfigComponent,       VALUE,    MANY,   OWN)     \
    X(Config,               config,               ConfigComponent,               VALUE,    UNIQUE, OWN)     \
    X(ConfigHealthListener, configHealthListener, ConfigHealthListenerComponent, LISTENER, MANY,   OWN)     \
    X(ConfigVisualListener, configVisualListener, ConfigVisualListenerComponent, LISTENER, MANY,   OWN)     \
    X(GridConfig,           gridConfig,           GridConfigComponent,           VALUE,    MANY,   OWN)     \
    X(GridPosition,         gridPosition,         GridPositionComponent,         VALUE,    MANY,   SHARED)  \
    X(Health,               health,               HealthComponent,               VALUE,    MANY,   SHARED)  \
    X(Id,                   id,                   IdComponent,                   VALUE,    MANY,   SHARED)  \
    X(Info,                 info,                 InfoComponent,                 VALUE,    MANY,   OWN)     \
    X(LifeConfig,           lifeConfig,           LifeConfigComponent,           VALUE,    UNIQUE, OWN)     \
    X(PieceConfig,          pieceConfig,          PieceConfigComponent,          VALUE,    MANY,   SHARED)  \
    X(PieceWeights,         pieceWeights,         PieceWeightsComponent,         VALUE,    MANY,   OWN)     \
    X(PredefinedTray,       predefinedTray,       PredefinedTrayComponent,       VALUE,    MANY,   SHARED)  \
    X(Prefab,               prefab,               PrefabComponent,               VALUE,    MANY,   SHARED)  \
    X(ScoreConfig,          scoreConfig,          ScoreConfigComponent,          VALUE,    UNIQUE, OWN)     \
    X(TileConfig,           tileConfig,           TileConfigComponent,           VALUE,    MANY,   SHARED)  \
    X(TutorialConfig,       tutorialConfig,       TutorialConfigComponent,       VALUE,    MANY,   OWN)     \
    X(Visual,               visual,               VisualComponent,               VALUE,    MANY,   SHARED)

// Interstitial pacing.
#define COMPONENT_FIELDS_AdsConfigComponent(F) F(bool, isInterstitialEnabled, IsInterstitialEnabled) F(float, minInterstitialInterval, MinInterstitialInterval)
// The touch collider of tile and piece views.
#define COMPONENT_FIELDS_ColliderConfigComponent(F) F(bool, canCollide, CanCollide) F(Vector2, size, Size)
// Each loaded config id to the entity that holds its components.
#define COMPONENT_FIELDS_ConfigComponent(F) F(ConfigEntityMap, entities, Entities)
// The layout of a grid: cell size, position in world units and gap between cells.
#define COMPONENT_FIELDS_GridConfigComponent(F) F(Vector2, tileSize, TileSize) F(Vector2, origin, Origin) F(float, spacing, Spacing)
// Display texts and visuals of a config.
#define COMPONENT_FIELDS_InfoComponent(F) F(std::string, title, Title) F(std::string, description, Description) F(std::string, visual, Visual) F(std::string, packVisual, PackVisual)
// Lives settings.
#define COMPONENT_FIELDS_LifeConfigComponent(F) F(int, startValue, StartValue) F(int, cooldown, Cooldown) F(int, refillCost, RefillCost)
// The tray supply of a level, one entry per piece: its config id, colour pool and weights by score.
#define COMPONENT_FIELDS_PieceWeightsComponent(F) F(std::vector<std::string>, pieces, Pieces) F(std::vector<ColorPool>, colors, Colors) F(std::vector<WeightByScore>, weights, Weights)
// Score settings (the spelling of clearLineMuiltiplier is a key of the files).
#define COMPONENT_FIELDS_ScoreConfigComponent(F) F(int, blockScoreValue, BlockScoreValue) F(float, clearLineMuiltiplier, ClearLineMuiltiplier) F(float, multipleLineMultiplier, MultipleLineMultiplier) F(int, scoreToGold, ScoreToGold) F(int, starsPerLevel, StarsPerLevel)
// The board cell for the tutorial piece of each tray slot.
#define COMPONENT_FIELDS_TutorialConfigComponent(F) F(std::vector<IntVector2>, piecePositions, PiecePositions)
// clang-format on

CONFIG_COMPONENTS(TS_DEFINE_COMPONENT)
