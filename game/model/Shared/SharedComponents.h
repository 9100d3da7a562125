#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/PieceBlock.h"
#include "game/model/Records/PieceConfigBlock.h"

// The component classes that several contexts hold. Each is one class with one index per context
// that holds it, and one entity interface that every entity class of those contexts implements:
// IBreakableEntity, IGridPositionEntity, IHealthEntity, IIdEntity, IPieceConfigEntity,
// IPredefinedTrayEntity, IPrefabEntity, IScoreEntity, ISelectedEntity, ITileConfigEntity and
// IVisualEntity. Code that works on an entity of any context that holds a class goes through its
// interface (the configuration of any entity with an Id is found through IIdEntity).

// clang-format off
#define SHARED_COMPONENTS(X)                                                      \
    X(Breakable,      breakable,      BreakableComponent,      FLAG,  MANY, SHARED) \
    X(GridPosition,   gridPosition,   GridPositionComponent,   VALUE, MANY, SHARED) \
    X(Health,         health,         HealthComponent,         VALUE, MANY, SHARED) \
    X(Id,             id,             IdComponent,             VALUE, MANY, SHARED) \
    X(PieceConfig,    pieceConfig,    PieceConfigComponent,    VALUE, MANY, SHARED) \
    X(PredefinedTray, predefinedTray, PredefinedTrayComponent, VALUE, MANY, SHARED) \
    X(Prefab,         prefab,         PrefabComponent,         VALUE, MANY, SHARED) \
    X(Score,          score,          ScoreComponent,          VALUE, MANY, SHARED) \
    X(Selected,       selected,       SelectedComponent,       FLAG,  MANY, SHARED) \
    X(TileConfig,     tileConfig,     TileConfigComponent,     VALUE, MANY, SHARED) \
    X(Visual,         visual,         VisualComponent,         VALUE, MANY, SHARED)

// A cell of the entity's parent grid.
#define COMPONENT_FIELDS_GridPositionComponent(F) F(IntVector2, value, Value)
// Hits a breakable block can still take.
#define COMPONENT_FIELDS_HealthComponent(F) F(int, value, Value)
// The configuration id.
#define COMPONENT_FIELDS_IdComponent(F) F(std::string, value, Value)
// The cells of a piece or of a board's starting blocks, and the size of their grid.
#define COMPONENT_FIELDS_PieceConfigComponent(F) F(std::vector<PieceConfigBlock>, blocks, Blocks) F(IntVector2, size, Size)
// The pieces of a tray, slot by slot; an empty slot holds none.
#define COMPONENT_FIELDS_PredefinedTrayComponent(F) F(std::vector<std::optional<PieceBlock>>, pieces, Pieces)
// The resource path of a view template.
#define COMPONENT_FIELDS_PrefabComponent(F) F(std::string, name, Name)
#define COMPONENT_FIELDS_ScoreComponent(F) F(std::int64_t, value, Value)
// The tile layout of a board and its size.
#define COMPONENT_FIELDS_TileConfigComponent(F) F(std::vector<PieceConfigBlock>, tiles, Tiles) F(IntVector2, size, Size)
// A visual resource path.
#define COMPONENT_FIELDS_VisualComponent(F) F(std::string, path, Path)
// clang-format on

SHARED_COMPONENTS(TS_DEFINE_ANY_COMPONENT)
SHARED_COMPONENTS(TS_DEFINE_INTERFACE)
