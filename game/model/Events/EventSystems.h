/*
 * Generates one event system class from each row of four tables. TS_DEFINE_EVENT_SYSTEM turns a
 * row into a class by pasting its TARGET, TYPE and ARGS words onto macro names, which pick the
 * base class, the constructor arguments and what the listener receives. At a run the base class
 * filters the recorded entities, and the generated Execute walks those left and hands each one to
 * CallListeners. A row only defines a class: its system runs once a feature adds an instance of
 * it.
 */
#pragma once

#include <vector>

#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/Events/EventSystem.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"

// The 41 events of the data model, one event system class each (PositionEventSystem, ...).
//
// A row is X(Event, Context, context, Watched, Class, TARGET, TYPE, Method, ARGS):
//   Event    the event's name: the stem of its system EventEventSystem, its listener interface
//            IEventListener and its listener component EventListenerComponent (lookup name
//            EventListener);
//   Context  the context whose entities are watched (Game, Player, Config, Ui), context the same
//            as it is reached from Contexts (contexts.game());
//   Watched  the lookup name of the watched component, Class its class;
//   TARGET   SELF (the changed entity's own listeners) or ANY (the listeners of every entity that
//            holds the listener component);
//   TYPE     ADDED (added or replaced) or REMOVED (removed);
//   Method   the listener method; ARGS FIELDS passes the component's fields after the entity,
//            NONE the entity alone (flags and Removed events).
//
// Several systems of one feature run in the feature's order, which the features list explicitly.

// clang-format off
#define GAME_EVENTS(X)                                                                                                                   \
    X(Angle,                    Game, game, Angle,                    AngleComponent,           SELF, ADDED,   OnAngle,                    FIELDS) \
    X(CheckBoardCommand,        Game, game, CheckBoardCommand,        CheckBoardCommand,        ANY,  ADDED,   OnCheckBoardCommand,        NONE)   \
    X(Collide,                  Game, game, Collide,                  CollideComponent,         SELF, ADDED,   OnCollide,                  NONE)   \
    X(CollideRemoved,           Game, game, Collide,                  CollideComponent,         SELF, REMOVED, OnCollideRemoved,           NONE)   \
    X(ControlPlacePieceCommand, Game, game, ControlPlacePieceCommand, ControlPlacePieceCommand, ANY,  ADDED,   OnControlPlacePieceCommand, FIELDS) \
    X(CreateNewPiecesCommand,   Game, game, CreateNewPiecesCommand,   CreateNewPiecesCommand,   ANY,  ADDED,   OnCreateNewPiecesCommand,   NONE)   \
    X(DamageBlocksCommand,      Game, game, DamageBlocksCommand,      DamageBlocksCommand,      ANY,  ADDED,   OnDamageBlocksCommand,      FIELDS) \
    X(Destroyed,                Game, game, Destroyed,                DestroyedComponent,       SELF, ADDED,   OnDestroyed,                NONE)   \
    X(Execute,                  Game, game, Execute,                  ExecuteComponent,         ANY,  ADDED,   OnExecute,                  NONE)   \
    X(ExecuteTimer,             Game, game, ExecuteTimer,             ExecuteTimerComponent,    ANY,  ADDED,   OnExecuteTimer,             FIELDS) \
    X(GameHealth,               Game, game, Health,                   HealthComponent,          SELF, ADDED,   OnHealth,                   FIELDS) \
    X(GameScore,                Game, game, Score,                    ScoreComponent,           ANY,  ADDED,   OnScore,                    FIELDS) \
    X(GameSelected,             Game, game, Selected,                 SelectedComponent,        SELF, ADDED,   OnSelected,                 NONE)   \
    X(GameSelectedRemoved,      Game, game, Selected,                 SelectedComponent,        SELF, REMOVED, OnSelectedRemoved,          NONE)   \
    X(GameVisual,               Game, game, Visual,                   VisualComponent,          SELF, ADDED,   OnVisual,                   FIELDS) \
    X(Mecanim,                  Game, game, Mecanim,                  MecanimComponent,         SELF, ADDED,   OnMecanim,                  FIELDS) \
    X(ParentGrid,               Game, game, ParentGrid,               ParentGridComponent,      SELF, ADDED,   OnParentGrid,               FIELDS) \
    X(ParentGridRemoved,        Game, game, ParentGrid,               ParentGridComponent,      SELF, REMOVED, OnParentGridRemoved,        NONE)   \
    X(PlaceBlocksCommand,       Game, game, PlaceBlocksCommand,       PlaceBlocksCommand,       ANY,  ADDED,   OnPlaceBlocksCommand,       FIELDS) \
    X(PlacePieceCommand,        Game, game, PlacePieceCommand,        PlacePieceCommand,        ANY,  ADDED,   OnPlacePieceCommand,        FIELDS) \
    X(Position,                 Game, game, Position,                 PositionComponent,        SELF, ADDED,   OnPosition,                 FIELDS) \
    X(RemovedFromGrid,          Game, game, RemovedFromGrid,          RemovedFromGridComponent, SELF, ADDED,   OnRemovedFromGrid,          NONE)   \
    X(Scale,                    Game, game, Scale,                    ScaleComponent,           SELF, ADDED,   OnScale,                    FIELDS) \
    X(VideoTutorial,            Game, game, VideoTutorial,            VideoTutorialComponent,   ANY,  ADDED,   OnVideoTutorial,            FIELDS) \
    X(ViewParent,               Game, game, ViewParent,               ViewParentComponent,      SELF, ADDED,   OnViewParent,               FIELDS) \
    X(ViewParentRemoved,        Game, game, ViewParent,               ViewParentComponent,      SELF, REMOVED, OnViewParentRemoved,        NONE)

// Score and Selected are also watched in the game context, so the event names carry a Player or
// Game prefix to keep the generated classes apart, while Watched keeps the plain lookup name.
// PlayerScore, for example, watches PlayerMatcher::Score() and calls OnScore on each
// IPlayerScoreListener.
#define PLAYER_EVENTS(X)                                                                                              \
    X(LevelScores,           Player, player, LevelScores,  LevelScoresComponent,  ANY,  ADDED,   OnLevelScores,     FIELDS) \
    X(PlayedLevels,          Player, player, PlayedLevels, PlayedLevelsComponent, ANY,  ADDED,   OnPlayedLevels,    FIELDS) \
    X(PlayerScore,           Player, player, Score,        ScoreComponent,        ANY,  ADDED,   OnScore,           FIELDS) \
    X(PlayerSelected,        Player, player, Selected,     SelectedComponent,     SELF, ADDED,   OnSelected,        NONE)   \
    X(PlayerSelectedRemoved, Player, player, Selected,     SelectedComponent,     SELF, REMOVED, OnSelectedRemoved, NONE)   \
    X(Theme,                 Player, player, Theme,        ThemeComponent,        ANY,  ADDED,   OnTheme,           FIELDS)

// Both rows share component class and method name with a row of the game table, but not the
// listener interface: IConfigHealthListener gets a ConfigEntity and IGameHealthListener a
// GameEntity. An object that listens in both contexts needs both interfaces and a registration in
// each.
#define CONFIG_EVENTS(X)                                                                          \
    X(ConfigHealth, Config, config, Health, HealthComponent, SELF, ADDED, OnHealth, FIELDS) \
    X(ConfigVisual, Config, config, Visual, VisualComponent, SELF, ADDED, OnVisual, FIELDS)

// Every row here is SELF and ADDED, so a listener hears only about the Ui entity that holds its
// listener component, and the removal of a watched component is not reported. CloseButton and
// GenericPopup pass the entity alone.
#define UI_EVENTS(X)                                                                                       \
    X(ButtonAction, Ui, ui, ButtonAction, ButtonActionComponent, SELF, ADDED, OnButtonAction, FIELDS) \
    X(ButtonText,   Ui, ui, ButtonText,   ButtonTextComponent,   SELF, ADDED, OnButtonText,   FIELDS) \
    X(CloseButton,  Ui, ui, CloseButton,  CloseButtonComponent,  SELF, ADDED, OnCloseButton,  NONE)   \
    X(GenericPopup, Ui, ui, GenericPopup, GenericPopupComponent, SELF, ADDED, OnGenericPopup, NONE)   \
    X(InfoImage,    Ui, ui, InfoImage,    InfoImageComponent,    SELF, ADDED, OnInfoImage,    FIELDS) \
    X(InfoText,     Ui, ui, InfoText,     InfoTextComponent,     SELF, ADDED, OnInfoText,     FIELDS) \
    X(TitleText,    Ui, ui, TitleText,    TitleTextComponent,    SELF, ADDED, OnTitleText,    FIELDS)
// clang-format on

#define TS_EVENT_TRIGGER_ADDED Ecs::GroupEvent::Added
// Besides choosing what the collector records, this value makes SelfEventSystem serve entities
// that lack the watched component at the run. An entity that lost the component and regained it
// before the run is therefore passed over by the Removed system.
#define TS_EVENT_TRIGGER_REMOVED Ecs::GroupEvent::Removed

// The listener component is named after the event, not after the watched component, so Collide and
// CollideRemoved have separate listener lists although they watch the same component.
#define TS_EVENT_BASE_SELF(Context, Event) SelfEventSystem<Context##Entity, Event##ListenerComponent>
// Takes the same two types as the SELF base, but here the listener component is looked up on its
// holders and the changed entity need not have it.
#define TS_EVENT_BASE_ANY(Context, Event) AnyEventSystem<Context##Entity, Event##ListenerComponent>

// The order must match the SelfEventSystem constructor. The two indices at the end are both int
// parameters, so swapping them would still compile. CollideRemoved gives contexts.game(),
// GameMatcher::Collide(), the Removed trigger, then the lookup values Collide and
// CollideRemovedListener.
#define TS_EVENT_INIT_SELF(Context, context, Event, Watched, TYPE)            \
    contexts.context(), Context##Matcher::Watched(), TS_EVENT_TRIGGER_##TYPE, \
        Context##ComponentsLookup::Watched, Context##ComponentsLookup::Event##Listener
// TYPE is accepted to keep the parameters equal to those of the SELF form, but it is not passed
// on: AnyEventSystem always collects Added. An ANY row must therefore say ADDED. The matcher at
// the end selects the group of listener holders.
#define TS_EVENT_INIT_ANY(Context, context, Event, Watched, TYPE)                        \
    contexts.context(), Context##Matcher::Watched(), Context##ComponentsLookup::Watched, \
        Context##ComponentsLookup::Event##Listener, Context##Matcher::Event##Listener()

// The watched component is fetched once per entity; its fields are read at each call.
#define TS_EVENT_FETCH_FIELDS(Context, Watched, Class) \
    const ::Class& component = entity->template Get<::Class>(Context##ComponentsLookup::Watched);
// Expands to nothing, so the component is not fetched. REMOVED rows depend on this: their filter
// lets through only entities that no longer have the component, so they must use NONE.
#define TS_EVENT_FETCH_NONE(Context, Watched, Class)
// The leading comma lets each field follow the entity argument directly, and a row without fields
// still forms a valid call. Only the second of the three parameters is used.
#define TS_EVENT_FIELD_ARG(Type, field, Field) , component.field
// Walks the field list that the component class provides as COMPONENT_FIELDS_ plus its name, so
// each class in a FIELDS row needs that macro. Fields a and b would become ", component.a,
// component.b"; the listener method must take its parameters in that same order.
#define TS_EVENT_ARGS_FIELDS(Class) COMPONENT_FIELDS_##Class(TS_EVENT_FIELD_ARG)
#define TS_EVENT_ARGS_NONE(Class)

// The row Position, for example, becomes PositionEventSystem, derived from
// SelfEventSystem<GameEntity, PositionListenerComponent>, whose Execute calls OnPosition with the
// entity and the fields of its PositionComponent. The using declaration is needed because
// declaring Execute here would otherwise hide the base class's overloads of that name. The lambda
// captures by reference, which holds because the listeners are called before the loop moves on to
// the next entity.
#define TS_DEFINE_EVENT_SYSTEM(Event, Context, context, Watched, Class, TARGET, TYPE, Method, ARGS)       \
    class Event##EventSystem final : public TS_EVENT_BASE_##TARGET(Context, Event) {                      \
    public:                                                                                               \
        explicit Event##EventSystem(Contexts& contexts)                                                   \
            : TS_EVENT_BASE_                                                                              \
              ##TARGET(Context, Event)(TS_EVENT_INIT_##TARGET(Context, context, Event, Watched, TYPE)) {} \
        using Ecs::ReactiveSystem<Context##Entity>::Execute;                                              \
                                                                                                          \
    protected:                                                                                            \
        void Execute(const std::vector<Context##Entity*>& entities) override {                            \
            for (Context##Entity * entity : entities) {                                                   \
                TS_EVENT_FETCH_##ARGS(Context, Watched, Class) this->CallListeners(                       \
                    *entity, [&](I##Event##Listener* listener) {                                          \
                        listener->Method(*entity TS_EVENT_ARGS_##ARGS(Class));                            \
                    });                                                                                   \
            }                                                                                             \
        }                                                                                                 \
    };

// The four expansions put their classes in one scope, so an event name must be unique across all
// tables, not just within its own.
GAME_EVENTS(TS_DEFINE_EVENT_SYSTEM)
PLAYER_EVENTS(TS_DEFINE_EVENT_SYSTEM)
CONFIG_EVENTS(TS_DEFINE_EVENT_SYSTEM)
UI_EVENTS(TS_DEFINE_EVENT_SYSTEM)
