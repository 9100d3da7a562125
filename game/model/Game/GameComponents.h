#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ecs/EntityRef.h"
#include "game/model/Animation/AnimationForward.h"
#include "game/model/Catalogue/Catalogue.h"
#include "game/model/Game/GameForward.h"
#include "game/model/Records/Array2D.h"
#include "game/model/Records/GameSessionData.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/ObjectRef.h"
#include "game/model/Records/Vector2.h"
#include "game/model/Records/Vector3.h"
#include "game/model/Shared/SharedComponents.h"

// The components of the game context: the board, its tiles and blocks, the tray and its pieces,
// the camera, the running session, the commands through which the rules schedule their work, and
// the listener lists of its events (their classes are in GameListeners.h). One row per component
// in index order (see Catalogue.h).

// clang-format off
#define GAME_COMPONENTS(X)                                                                                      \
    X(Angle,                            angle,                            AngleComponent,                            VALUE,    MANY,   OWN)    \
    X(AngleListener,                    angleListener,                    AngleListenerComponent,                    LISTENER, MANY,   OWN)    \
    X(AnimatingEntity,                  animatingEntity,                  AnimatingEntityComponent,                  VALUE,    MANY,   OWN)    \
    X(BePlaced,                         bePlaced,                         BePlacedComponent,                         VALUE,    MANY,   OWN)    \
    X(BlockColor,                       blockColor,                       BlockColorComponent,                       VALUE,    MANY,   OWN)    \
    X(Block,                            block,                            BlockComponent,                            FLAG,     MANY,   OWN)    \
    X(Board,                            board,                            BoardComponent,                            FLAG,     UNIQUE, OWN)    \
    X(Breakable,                        breakable,                        BreakableComponent,                        FLAG,     MANY,   SHARED) \
    X(Camera,                           camera,                           CameraComponent,                           VALUE,    UNIQUE, OWN)    \
    X(CameraTarget,                     cameraTarget,                     CameraTargetComponent,                     VALUE,    MANY,   OWN)    \
    X(ChangeScoreCommand,               changeScoreCommand,               ChangeScoreCommand,                        VALUE,    MANY,   OWN)    \
    X(CheckBoardCommand,                checkBoardCommand,                CheckBoardCommand,                         FLAG,     UNIQUE, OWN)    \
    X(CheckBoardCommandListener,        checkBoardCommandListener,        CheckBoardCommandListenerComponent,        LISTENER, MANY,   OWN)    \
    X(Collide,                          collide,                          CollideComponent,                          CAN_FLAG, MANY,   OWN)    \
    X(CollideListener,                  collideListener,                  CollideListenerComponent,                  LISTENER, MANY,   OWN)    \
    X(CollideRemovedListener,           collideRemovedListener,           CollideRemovedListenerComponent,           LISTENER, MANY,   OWN)    \
    X(ControlPlacePieceCommand,         controlPlacePieceCommand,         ControlPlacePieceCommand,                  VALUE,    UNIQUE, OWN)    \
    X(ControlPlacePieceCommandListener, controlPlacePieceCommandListener, ControlPlacePieceCommandListenerComponent, LISTENER, MANY,   OWN)    \
    X(CreateNewPiecesCommand,           createNewPiecesCommand,           CreateNewPiecesCommand,                    FLAG,     UNIQUE, OWN)    \
    X(CreateNewPiecesCommandListener,   createNewPiecesCommandListener,   CreateNewPiecesCommandListenerComponent,   LISTENER, MANY,   OWN)    \
    X(DamageBlocksCommand,              damageBlocksCommand,              DamageBlocksCommand,                       VALUE,    UNIQUE, OWN)    \
    X(DamageBlocksCommandListener,      damageBlocksCommandListener,      DamageBlocksCommandListenerComponent,      LISTENER, MANY,   OWN)    \
    X(DamagedPosition,                  damagedPosition,                  DamagedPositionComponent,                  VALUE,    MANY,   OWN)    \
    X(DeactivatedTurn,                  deactivatedTurn,                  DeactivatedTurnComponent,                  FLAG,     MANY,   OWN)    \
    X(Destroyed,                        destroyed,                        DestroyedComponent,                        FLAG,     MANY,   OWN)    \
    X(DestroyedListener,                destroyedListener,                DestroyedListenerComponent,                LISTENER, MANY,   OWN)    \
    X(Drag,                             drag,                             DragComponent,                             CAN_FLAG, MANY,   OWN)    \
    X(Execute,                          execute,                          ExecuteComponent,                          FLAG,     UNIQUE, OWN)    \
    X(ExecuteListener,                  executeListener,                  ExecuteListenerComponent,                  LISTENER, MANY,   OWN)    \
    X(ExecuteTimer,                     executeTimer,                     ExecuteTimerComponent,                     VALUE,    UNIQUE, OWN)    \
    X(ExecuteTimerListener,             executeTimerListener,             ExecuteTimerListenerComponent,             LISTENER, MANY,   OWN)    \
    X(GameHealthListener,               gameHealthListener,               GameHealthListenerComponent,               LISTENER, MANY,   OWN)    \
    X(GameScoreListener,                gameScoreListener,                GameScoreListenerComponent,                LISTENER, MANY,   OWN)    \
    X(GameSelectedListener,             gameSelectedListener,             GameSelectedListenerComponent,             LISTENER, MANY,   OWN)    \
    X(GameSelectedRemovedListener,      gameSelectedRemovedListener,      GameSelectedRemovedListenerComponent,      LISTENER, MANY,   OWN)    \
    X(GameSession,                      gameSession,                      GameSessionComponent,                      VALUE,    UNIQUE, OWN)    \
    X(GameVisualListener,               gameVisualListener,               GameVisualListenerComponent,               LISTENER, MANY,   OWN)    \
    X(Grid,                             grid,                             GridComponent,                             VALUE,    MANY,   OWN)    \
    X(GridPosition,                     gridPosition,                     GridPositionComponent,                     VALUE,    MANY,   SHARED) \
    X(GridSize,                         gridSize,                         GridSizeComponent,                         VALUE,    MANY,   OWN)    \
    X(Health,                           health,                           HealthComponent,                           VALUE,    MANY,   SHARED) \
    X(Id,                               id,                               IdComponent,                               VALUE,    MANY,   SHARED) \
    X(LoadLevelCommand,                 loadLevelCommand,                 LoadLevelCommand,                          VALUE,    UNIQUE, OWN)    \
    X(Mecanim,                          mecanim,                          MecanimComponent,                          VALUE,    MANY,   OWN)    \
    X(MecanimListener,                  mecanimListener,                  MecanimListenerComponent,                  LISTENER, MANY,   OWN)    \
    X(Orthographic,                     orthographic,                     OrthographicComponent,                     VALUE,    MANY,   OWN)    \
    X(ParentGrid,                       parentGrid,                       ParentGridComponent,                       VALUE,    MANY,   OWN)    \
    X(ParentGridListener,               parentGridListener,               ParentGridListenerComponent,               LISTENER, MANY,   OWN)    \
    X(ParentGridRemovedListener,        parentGridRemovedListener,        ParentGridRemovedListenerComponent,        LISTENER, MANY,   OWN)    \
    X(Piece,                            piece,                            PieceComponent,                            VALUE,    MANY,   OWN)    \
    X(PieceRotation,                    pieceRotation,                    PieceRotationComponent,                    VALUE,    MANY,   OWN)    \
    X(PieceTray,                        pieceTray,                        PieceTrayComponent,                        FLAG,     UNIQUE, OWN)    \
    X(PlaceBlocksCommand,               placeBlocksCommand,               PlaceBlocksCommand,                        VALUE,    UNIQUE, OWN)    \
    X(PlaceBlocksCommandListener,       placeBlocksCommandListener,       PlaceBlocksCommandListenerComponent,       LISTENER, MANY,   OWN)    \
    X(PlacePieceCommand,                placePieceCommand,                PlacePieceCommand,                         VALUE,    UNIQUE, OWN)    \
    X(PlacePieceCommandListener,        placePieceCommandListener,        PlacePieceCommandListenerComponent,        LISTENER, MANY,   OWN)    \
    X(Position,                         position,                         PositionComponent,                         VALUE,    MANY,   OWN)    \
    X(PositionListener,                 positionListener,                 PositionListenerComponent,                 LISTENER, MANY,   OWN)    \
    X(PredefinedTray,                   predefinedTray,                   PredefinedTrayComponent,                   VALUE,    MANY,   SHARED) \
    X(Prefab,                           prefab,                           PrefabComponent,                           VALUE,    MANY,   SHARED) \
    X(RemoveBlockCommand,               removeBlockCommand,               RemoveBlockCommand,                        VALUE,    MANY,   OWN)    \
    X(RemoveBlocksByColorCommand,       removeBlocksByColorCommand,       RemoveBlocksByColorCommand,                VALUE,    MANY,   OWN)    \
    X(RemovedFromGrid,                  removedFromGrid,                  RemovedFromGridComponent,                  FLAG,     MANY,   OWN)    \
    X(RemovedFromGridListener,          removedFromGridListener,          RemovedFromGridListenerComponent,          LISTENER, MANY,   OWN)    \
    X(Scale,                            scale,                            ScaleComponent,                            VALUE,    MANY,   OWN)    \
    X(ScaleListener,                    scaleListener,                    ScaleListenerComponent,                    LISTENER, MANY,   OWN)    \
    X(Scorable,                         scorable,                         ScorableComponent,                         FLAG,     MANY,   OWN)    \
    X(Score,                            score,                            ScoreComponent,                            VALUE,    MANY,   SHARED) \
    X(Selected,                         selected,                         SelectedComponent,                         FLAG,     UNIQUE, SHARED) \
    X(Tile,                             tile,                             TileComponent,                             FLAG,     MANY,   OWN)    \
    X(TutorialEnabled,                  tutorialEnabled,                  TutorialEnabledComponent,                  FLAG,     UNIQUE, OWN)    \
    X(VideoTutorial,                    videoTutorial,                    VideoTutorialComponent,                    VALUE,    UNIQUE, OWN)    \
    X(VideoTutorialListener,            videoTutorialListener,            VideoTutorialListenerComponent,            LISTENER, MANY,   OWN)    \
    X(View,                             view,                             ViewComponent,                             VALUE,    MANY,   OWN)    \
    X(ViewParent,                       viewParent,                       ViewParentComponent,                       VALUE,    MANY,   OWN)    \
    X(ViewParentListener,               viewParentListener,               ViewParentListenerComponent,               LISTENER, MANY,   OWN)    \
    X(ViewParentRemovedListener,        viewParentRemovedListener,        ViewParentRemovedListenerComponent,        LISTENER, MANY,   OWN)    \
    X(Visual,                           visual,                           VisualComponent,                           VALUE,    MANY,   SHARED)

// Local rotation of the entity's view, as Euler angles.
#define COMPONENT_FIELDS_AngleComponent(F) F(Vector3, value, Value)
// The animation entities that currently drive this entity.
#define COMPONENT_FIELDS_AnimatingEntityComponent(F) F(std::vector<AnimationEntityRef>, animationEntities, AnimationEntities)
// On the board: the tile of each cell [x, y]; none where the board has no tile.
#define COMPONENT_FIELDS_BePlacedComponent(F) F(Array2D<GameEntityRef>, tiles, Tiles)
// Colour index of a block; the key of the entity index "BlockColor".
#define COMPONENT_FIELDS_BlockColorComponent(F) F(int, index, Index)
// The main camera's transform.
#define COMPONENT_FIELDS_CameraComponent(F) F(TransformRef, transform, Transform)
// A point for the camera to travel to, and its speed.
#define COMPONENT_FIELDS_CameraTargetComponent(F) F(Vector2, position, Position) F(float, speed, Speed)
// Points to add to the session score.
#define COMPONENT_FIELDS_ChangeScoreCommand(F) F(int, value, Value)
// The released piece, to be checked for placement.
#define COMPONENT_FIELDS_ControlPlacePieceCommand(F) F(GameEntityRef, value, Value)
// The blocks damaged by the last clearing.
#define COMPONENT_FIELDS_DamageBlocksCommand(F) F(std::vector<GameEntityRef>, list, List)
// The cell of the placed block whose group damaged this block.
#define COMPONENT_FIELDS_DamagedPositionComponent(F) F(IntVector2, value, Value)
// Seconds until a command executes.
#define COMPONENT_FIELDS_ExecuteTimerComponent(F) F(float, value, Value)
// The running game's session record, shared with the saved level.
#define COMPONENT_FIELDS_GameSessionComponent(F) F(std::shared_ptr<GameSessionData>, data, Data)
// The occupant of each cell [x, y] of a grid entity.
#define COMPONENT_FIELDS_GridComponent(F) F(Array2D<GameEntityRef>, array, Array)
// A grid entity's size in cells.
#define COMPONENT_FIELDS_GridSizeComponent(F) F(IntVector2, value, Value)
// The level to load.
#define COMPONENT_FIELDS_LoadLevelCommand(F) F(std::string, levelId, LevelId)
// An animator trigger key for the entity's view.
#define COMPONENT_FIELDS_MecanimComponent(F) F(std::string, key, Key)
// The camera's base orthographic size, zoom factor and aspect multiplier.
#define COMPONENT_FIELDS_OrthographicComponent(F) F(float, size, Size) F(float, zoom, Zoom) F(float, multiplier, Multiplier)
// The grid entity (board, tray or piece) that holds this entity.
#define COMPONENT_FIELDS_ParentGridComponent(F) F(GameEntityRef, value, Value)
// The id of a piece's configuration.
#define COMPONENT_FIELDS_PieceComponent(F) F(std::string, pieceId, PieceId)
// Counter-clockwise quarter turns of a piece, 0 to 3.
#define COMPONENT_FIELDS_PieceRotationComponent(F) F(int, value, Value)
// The blocks just placed on the board.
#define COMPONENT_FIELDS_PlaceBlocksCommand(F) F(std::vector<GameEntityRef>, list, List)
// The piece whose blocks move onto the board.
#define COMPONENT_FIELDS_PlacePieceCommand(F) F(GameEntityRef, value, Value)
// Local position of the entity's view; on the camera entity, the camera's position.
#define COMPONENT_FIELDS_PositionComponent(F) F(Vector3, value, Value)
// The block to take off the board.
#define COMPONENT_FIELDS_RemoveBlockCommand(F) F(GameEntityRef, entity, Entity)
// The colour index whose blocks the booster removes.
#define COMPONENT_FIELDS_RemoveBlocksByColorCommand(F) F(int, colorIndex, ColorIndex)
// Local scale of the entity's view.
#define COMPONENT_FIELDS_ScaleComponent(F) F(Vector3, value, Value)
// A tutorial video, as text.
#define COMPONENT_FIELDS_VideoTutorialComponent(F) F(std::string, value, Value)
// The entity's view: its controller behaviour, read back with As<ViewController>().
#define COMPONENT_FIELDS_ViewComponent(F) F(BehaviourRef, controller, Controller)
// An engine object under which the entity's view is placed.
#define COMPONENT_FIELDS_ViewParentComponent(F) F(GameObjectRef, value, Value)
// clang-format on

GAME_COMPONENTS(TS_DEFINE_COMPONENT)
