/*
 * Tests the typed accessors through which entities add, replace, remove and read components, set
 * flags and keep listener lists. Groups and collectors of a context act as observers and show
 * which writes are reported and which pass unseen. A second theme is reuse: components return to
 * pools and destroyed entities are recycled, so old field values must not show through, and a
 * stored reference to something destroyed must read as none. Compile-time checks and the final
 * test cover the interfaces shared by entities of different contexts.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "ecs/EcsException.h"
#include "engine/GameObject.h"
#include "engine/Player.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"
#include "tests/support/TestSupport.h"

namespace {

using L = GameComponentsLookup;

// Counts what the group of one component reports.
struct GroupEvents {
    // Counting starts here, so earlier changes are not included. The handlers capture this and are
    // not taken off again, so the object must stay at its address for as long as the group reports
    // changes.
    GroupEvents(GameContext& context, const Ecs::Matcher& matcher) {
        Ecs::Group& group = context.GetGroup(matcher);
        group.OnEntityAdded.Add([this](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { ++added; });
        group.OnEntityRemoved.Add([this](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { ++removed; });
    }
    int added = 0;
    int removed = 0;
};

// Does nothing when called, as the tests only compare its address within the lists.
class PositionProbe : public IPositionListener {
public:
    void OnPosition(GameEntity&, Vector3) override {}
};

class EntityAccessorsTest : public ::testing::Test {
protected:
    GameContext game;
    // Declared after game because its initializer uses game, and members are initialized in
    // declaration order.
    GameEntity* e = game.CreateEntity();
};

TEST_F(EntityAccessorsTest, ValueComponentFamily) {
    // Without the component, asking for it is fine, but reading or removing it throws.
    EXPECT_FALSE(e->hasPosition());
    EXPECT_THROW(e->position(), Ecs::EntityDoesNotHaveComponentException);
    EXPECT_THROW(e->RemovePosition(), Ecs::EntityDoesNotHaveComponentException);

    e->AddPosition({1, 2, 3});
    EXPECT_TRUE(e->hasPosition());
    EXPECT_EQ(e->position().value, (Vector3{1, 2, 3}));
    // The accessor gives the stored object itself and not a copy, which is what makes writing a
    // field in place possible.
    EXPECT_EQ(&e->position(), e->GetComponent(L::Position));

    // A second add fails and leaves the old values.
    EXPECT_THROW(e->AddPosition({9, 9, 9}), Ecs::EntityAlreadyHasComponentException);
    EXPECT_EQ(e->position().value, (Vector3{1, 2, 3}));

    e->ReplacePosition({4, 5, 6});
    EXPECT_EQ(e->position().value, (Vector3{4, 5, 6}));
    e->RemovePosition();
    EXPECT_FALSE(e->hasPosition());
}

TEST_F(EntityAccessorsTest, ArgumentsFillEveryFieldInDeclaredOrder) {
    // Three different values, so two swapped arguments would be noticed.
    e->AddOrthographic(5.0f, 2.0f, 1.5f);
    EXPECT_EQ(e->orthographic().size, 5.0f);
    EXPECT_EQ(e->orthographic().zoom, 2.0f);
    EXPECT_EQ(e->orthographic().multiplier, 1.5f);
    e->AddCameraTarget({1, 2}, 3.0f);
    EXPECT_EQ(e->cameraTarget().position, (Vector2{1, 2}));
    EXPECT_EQ(e->cameraTarget().speed, 3.0f);
}

TEST_F(EntityAccessorsTest, ReplaceOnAnEntityWithoutTheComponentIsAnAddition) {
    // Subscribed before the first write, so that the addition is counted.
    GroupEvents events(game, GameMatcher::Position());
    e->ReplacePosition({1, 1, 1});
    EXPECT_TRUE(e->hasPosition());
    EXPECT_EQ(events.added, 1);
    EXPECT_EQ(events.removed, 0);
    // On an entity with it, observers see the old one leave and the new one come.
    e->ReplacePosition({2, 2, 2});
    // Running totals: the first write added 1, and the replacement adds one more arrival and one
    // departure.
    EXPECT_EQ(events.added, 2);
    EXPECT_EQ(events.removed, 1);
}

TEST_F(EntityAccessorsTest, WritingFieldsInPlaceNotifiesNobody) {
    e->AddExecuteTimer(0.5f);
    // Created after the add, so it starts empty and could only collect the write below.
    auto collector = game.CreateCollector(GameMatcher::ExecuteTimer());
    e->executeTimer().value -= 0.25f;
    EXPECT_EQ(collector->count(), 0);
    // Both 0.5 and 0.25 are exact in single precision, so the difference can be compared with ==.
    EXPECT_EQ(e->executeTimer().value, 0.25f);
}

// Pooled objects keep their old field values; the accessors write every field, so a component
// taken back from the pool carries only the new values.
TEST(PooledComponentsTest, AnObjectTakenFromThePoolCarriesOnlyTheNewValues) {
    AnimationContext animation;
    GameContext game;
    GameEntity* target = game.CreateEntity();
    AnimationEntity* first = animation.CreateEntity();
    int calls = 0;
    // Gives each field a value different from the one written later, so anything left over from
    // this use would show.
    first->AddAnimation(
        target, 2.0f, 1.0f, true, [&] { ++calls; }, "default");
    // Kept for comparing addresses only; it is not read through after the entity is destroyed.
    AnimationComponent* used = &first->animation();
    first->Destroy();

    AnimationEntity* second = animation.CreateEntity();
    second->AddAnimation(nullptr, 0.25f, 0.0f, false, nullptr, "tray");
    // An assertion, because the field checks below would prove nothing on a different object.
    ASSERT_EQ(&second->animation(), used) << "the pooled object was not reused";
    const AnimationComponent& a = second->animation();
    EXPECT_EQ(a.entity, nullptr);
    EXPECT_EQ(a.duration, 0.25f);
    EXPECT_EQ(a.currDuration, 0.0f);
    EXPECT_FALSE(a.destroyOnComplete);
    EXPECT_FALSE(a.onComplete);
    EXPECT_EQ(a.branch, "tray");
    // Neither destroying the first entity nor reusing its component may run the stored callback.
    EXPECT_EQ(calls, 0);
}

TEST(PooledComponentsTest, EmptyComponentFromThePoolHasEveryFieldAtZero) {
    ConfigContext config;
    ConfigEntity* e = config.CreateEntity();
    // Nonzero values throughout, so a field that is not cleared can be told from one that is.
    e->AddScoreConfig(10, 1.5f, 2.5f, 3, 4);
    auto* used = &e->scoreConfig();
    e->RemoveScoreConfig();

    // Takes a component by its index without attaching it to an entity. It must be the object just
    // removed, now with its fields cleared.
    Ecs::IComponent* c =
        ConfigComponentsLookup::CreateEmptyComponent(config, ConfigComponentsLookup::ScoreConfig);
    ASSERT_EQ(c, used);
    const auto& s = *static_cast<ScoreConfigComponent*>(c);
    EXPECT_EQ(s.blockScoreValue, 0);
    EXPECT_EQ(s.clearLineMuiltiplier, 0.0f);
    EXPECT_EQ(s.starsPerLevel, 0);
    // No entity holds this component, so nothing else would return it to the pool.
    config.GetComponentPool(ConfigComponentsLookup::ScoreConfig).Push(c);

    // A flag component comes as its one shared instance. The total, used as an index, gives null
    // instead of throwing.
    EXPECT_EQ(ConfigComponentsLookup::CreateEmptyComponent(config, ConfigComponentsLookup::Breakable),
              &ConfigEntity::breakableComponent());
    EXPECT_EQ(ConfigComponentsLookup::CreateEmptyComponent(config, ConfigComponentsLookup::TotalComponents),
              nullptr);
}

TEST_F(EntityAccessorsTest, FlagWritesChangeOnlyWhatDiffers) {
    GroupEvents events(game, GameMatcher::Destroyed());
    e->isDestroyed(false);  // absent: no error, nothing seen
    EXPECT_EQ(events.added + events.removed, 0);

    e->isDestroyed(true);
    // The repeated write must not be reported, which is why added stays at 1.
    e->isDestroyed(true);
    EXPECT_TRUE(e->isDestroyed());
    EXPECT_EQ(events.added, 1);
    EXPECT_EQ(events.removed, 0);

    e->isDestroyed(false);
    e->isDestroyed(false);
    EXPECT_FALSE(e->isDestroyed());
    EXPECT_EQ(events.removed, 1);
    // The shared flag instance must stay out of the pool, since a pool is for objects that one
    // holder at a time can have to itself.
    EXPECT_EQ(game.GetComponentPool(L::Destroyed).Count(), 0u);
}

TEST_F(EntityAccessorsTest, EntitiesFlaggedAlikeHoldTheSharedInstance) {
    GameEntity* other = game.CreateEntity();
    e->isBlock(true);
    other->isBlock(true);
    // Both entities hold the same object, so a flag component cannot carry data of a single
    // entity.
    EXPECT_EQ(e->GetComponent(L::Block), other->GetComponent(L::Block));
    EXPECT_EQ(e->GetComponent(L::Block), &GameEntity::blockComponent());
    // Removed and set again: still the shared object.
    e->isBlock(false);
    e->isBlock(true);
    EXPECT_EQ(e->GetComponent(L::Block), &GameEntity::blockComponent());

    // Collide and Drag are read and written as can.
    e->canCollide(true);
    e->canDrag(true);
    EXPECT_TRUE(e->canCollide() && e->canDrag());
    EXPECT_TRUE(e->HasComponent(L::Collide) && e->HasComponent(L::Drag));
}

TEST_F(EntityAccessorsTest, ChangesToADestroyedEntityFail) {
    // The object still answers after Destroy. Changes throw because the entity is not enabled,
    // whereas the reads below behave as for an entity that merely lacks the component.
    e->Destroy();
    EXPECT_THROW(e->AddPosition({}), Ecs::EntityIsNotEnabledException);
    EXPECT_THROW(e->ReplacePosition({}), Ecs::EntityIsNotEnabledException);
    EXPECT_THROW(e->isBoard(true), Ecs::EntityIsNotEnabledException);
    EXPECT_FALSE(e->hasPosition());
    EXPECT_THROW(e->position(), Ecs::EntityDoesNotHaveComponentException);
}

TEST_F(EntityAccessorsTest, ListenerListSurvivesEveryReplacement) {
    PositionProbe a, b;
    e->AddPositionListener(&a);
    // A second handle to the same list, held across the calls below. They replace the component
    // but must pass this list on, so the handle sees each change: b is added, then a is taken out.
    const Ecs::ListenerList<IPositionListener> list = e->positionListener().value;
    ASSERT_TRUE(list);
    e->AddPositionListener(&b);
    EXPECT_EQ(e->positionListener().value, list);
    e->RemovePositionListener(&a, false);
    EXPECT_EQ(e->positionListener().value, list);
    EXPECT_EQ(*list, (std::vector<IPositionListener*>{&b}));
}

TEST_F(EntityAccessorsTest, ListenerListMethodsReplaceTheComponent) {
    PositionProbe a, stranger;
    // Watches from before the first listener, so that adding it is collected.
    auto collector = game.CreateCollector(GameMatcher::PositionListener());
    e->AddPositionListener(&a);
    EXPECT_EQ(collector->count(), 1);
    // Needed so that the next count of 1 can come only from the removal call.
    collector->ClearCollectedEntities();
    // Taking out a listener that is not there leaves the list alone but still replaces.
    e->RemovePositionListener(&stranger, true);
    // The true passed above removes the component only when its list is empty, and a is still in
    // it.
    EXPECT_EQ(*e->positionListener().value, (std::vector<IPositionListener*>{&a}));
    EXPECT_EQ(collector->count(), 1);
}

TEST_F(EntityAccessorsTest, ListenerAddedTwiceIsHeldTwiceAndRemovedOnce) {
    PositionProbe a, b;
    e->AddPositionListener(&a);
    e->AddPositionListener(&b);
    e->AddPositionListener(&a);
    // The list keeps the order of adding and does not filter duplicates.
    EXPECT_EQ(*e->positionListener().value, (std::vector<IPositionListener*>{&a, &b, &a}));
    e->RemovePositionListener(&a, true);
    // The first match goes. Taking the last one instead would have left a before b.
    EXPECT_EQ(*e->positionListener().value, (std::vector<IPositionListener*>{&b, &a}));
}

TEST_F(EntityAccessorsTest, RemovingTheLastListener) {
    PositionProbe a;
    e->AddPositionListener(&a);
    // The second argument decides what happens once the list is empty: false keeps the component
    // with an empty list, true removes the component as well.
    e->RemovePositionListener(&a, false);
    ASSERT_TRUE(e->hasPositionListener());
    EXPECT_TRUE(e->positionListener().value->empty());

    e->AddPositionListener(&a);
    e->RemovePositionListener(&a, true);
    EXPECT_FALSE(e->hasPositionListener());

    // The component is already gone, so this fails even though the call only asks for a listener
    // to be taken out.
    EXPECT_THROW(e->RemovePositionListener(&a, true), Ecs::EntityDoesNotHaveComponentException);
}

// A listener component stored without a list (by its plain value member or a conversion) gets a
// new list at the first listener, and counts as empty on removal.
TEST_F(EntityAccessorsTest, ListenerComponentWithoutAList) {
    PositionProbe a;
    // Stores a handle that points to no list, which differs from a handle to an empty one. The
    // removal below must cope with it before any list exists.
    e->AddPositionListener(Ecs::ListenerList<IPositionListener>{});
    e->RemovePositionListener(&a, false);
    EXPECT_TRUE(e->hasPositionListener());
    e->AddPositionListener(&a);
    EXPECT_EQ(*e->positionListener().value, (std::vector<IPositionListener*>{&a}));

    // Back to no list, this time through replace. With true, the missing list leads to the
    // component being removed.
    e->ReplacePositionListener(nullptr);
    e->RemovePositionListener(&a, true);
    EXPECT_FALSE(e->hasPositionListener());
}

TEST(ListenerListsTest, EveryContextWithListenersHasTheMethods) {
    // The three listeners are declared before the contexts. Locals are destroyed in reverse order,
    // so they outlive the entities that keep their addresses.
    struct Theme : IThemeListener {
        void OnTheme(PlayerEntity&, const std::string&, const std::vector<std::string>&) override {}
    } theme;
    struct Title : ITitleTextListener {
        void OnTitleText(UiEntity&, const std::string&) override {}
    } title;
    struct Health : IConfigHealthListener {
        void OnHealth(ConfigEntity&, int) override {}
    } health;
    PlayerContext player;
    UiContext ui;
    ConfigContext config;
    PlayerEntity* p = player.CreateEntity();
    p->AddThemeListener(&theme);
    UiEntity* u = ui.CreateEntity();
    u->AddTitleTextListener(&title);
    ConfigEntity* c = config.CreateEntity();
    c->AddConfigHealthListener(&health);
    EXPECT_EQ(p->themeListener().value->size(), 1u);
    EXPECT_EQ(u->titleTextListener().value->size(), 1u);
    EXPECT_EQ(c->configHealthListener().value->size(), 1u);
    p->RemoveThemeListener(&theme, true);
    EXPECT_FALSE(p->hasThemeListener());
}

// One way a component holds a reference to an entity: storing it through the typed accessors and
// reading the referenced entity back through them.
template <class E>
struct HeldReference {
    // Names the case in failure messages; nothing is looked up by it.
    const char* component;
    std::function<void(E* target)> store;
    std::function<E*()> read;
};

// Once the referenced entity is destroyed, and also after its object was recycled for a new
// entity, every holder reads the reference back as none.
template <class TContext, class E>
void ExpectStaleReferencesReadAsNone(TContext& context, const std::vector<HeldReference<E>>& cases) {
    // Each case runs the full life of a target, and the order of the steps matters: the reference
    // must first work, then read as none after Destroy, and still read as none when the same
    // address is in use again.
    for (const HeldReference<E>& c : cases) {
        SCOPED_TRACE(c.component);
        E* target = context.CreateEntity();
        c.store(target);
        ASSERT_EQ(c.read(), target);
        target->Destroy();
        EXPECT_EQ(c.read(), nullptr);
        // The context is expected to hand out the object just destroyed. If it did not, the last
        // check would not test recycling, hence the assertion.
        E* recycled = context.CreateEntity();
        ASSERT_EQ(recycled, target) << "the entity object was not recycled";
        // The address matches a live entity again, so a reference that compared addresses alone
        // would wrongly return it.
        EXPECT_EQ(c.read(), nullptr);
        // Frees the object, so the next case starts without a leftover entity.
        recycled->Destroy();
    }
}

TEST(EntityReferencesTest, ARecycledEntityNeverPassesForTheOneReferenced) {
    AnimationContext animation;
    ConfigContext config;
    GameContext game;
    GameEntity* g = game.CreateEntity();
    AnimationEntity* a = animation.CreateEntity();
    ConfigEntity* c = config.CreateEntity();

    // Fills only one of the two cells; the cases for Grid and BePlaced read that same cell back.
    auto cells = [](GameEntity* target) {
        Array2D<GameEntityRef> array(2, 1);
        array(1, 0) = target;
        return array;
    };
    // g and a are the holders and stay alive throughout, while the helper creates and destroys the
    // targets. The lambdas capture the holders by reference, so they must run while this test's
    // locals exist.
    ExpectStaleReferencesReadAsNone<GameContext, GameEntity>(
        game, {
                  {"ControlPlacePieceCommand", [&](GameEntity* t) { g->ReplaceControlPlacePieceCommand(t); },
                   [&] { return g->controlPlacePieceCommand().value.Get(); }},
                  {"PlacePieceCommand", [&](GameEntity* t) { g->ReplacePlacePieceCommand(t); },
                   [&] { return g->placePieceCommand().value.Get(); }},
                  {"ParentGrid", [&](GameEntity* t) { g->ReplaceParentGrid(t); },
                   [&] { return g->parentGrid().value.Get(); }},
                  {"RemoveBlockCommand", [&](GameEntity* t) { g->ReplaceRemoveBlockCommand(t); },
                   [&] { return g->removeBlockCommand().entity.Get(); }},
                  {"DamageBlocksCommand",
                   [&](GameEntity* t) {
                       // The live holder comes first and the target second, so one list has an
                       // entry that goes stale next to one that does not.
                       g->ReplaceDamageBlocksCommand({g, t});
                   },
                   [&] { return g->damageBlocksCommand().list.at(1).Get(); }},
                  {"PlaceBlocksCommand", [&](GameEntity* t) { g->ReplacePlaceBlocksCommand({t}); },
                   [&] { return g->placeBlocksCommand().list.at(0).Get(); }},
                  {"Grid", [&](GameEntity* t) { g->ReplaceGrid(cells(t)); },
                   [&] { return g->grid().array(1, 0).Get(); }},
                  {"BePlaced", [&](GameEntity* t) { g->ReplaceBePlaced(cells(t)); },
                   [&] { return g->bePlaced().tiles(1, 0).Get(); }},
                  {"Animation",
                   [&](GameEntity* t) { a->ReplaceAnimation(t, 1.0f, 0.0f, false, nullptr, "default"); },
                   [&] { return a->animation().entity.Get(); }},
              });
    // A holder need not belong to the context of its target: here g, a game entity, keeps a
    // reference to an animation entity.
    ExpectStaleReferencesReadAsNone<AnimationContext, AnimationEntity>(
        animation, {
                       {"AnimatingEntity", [&](AnimationEntity* t) { g->ReplaceAnimatingEntity({t}); },
                        [&] { return g->animatingEntity().animationEntities.at(0).Get(); }},
                       {"AnimationQueue",
                        [&](AnimationEntity* t) {
                            // The entry stays in the queue after its entity is gone. That is why
                            // front() may still be called; only the reference in it reads as none.
                            a->ReplaceAnimationQueue(AnimationQueueMap{{"default", {t}}});
                        },
                        [&] { return a->animationQueue().queues.at("default").front().Get(); }},
                   });
    ExpectStaleReferencesReadAsNone<ConfigContext, ConfigEntity>(
        config, {
                    {"Config",
                     [&](ConfigEntity* t) {
                         // The map keeps its key in the same way, so at() does not throw after the
                         // target is destroyed.
                         c->ReplaceConfig(ConfigEntityMap{{"board", t}});
                     },
                     [&] { return c->config().entities.at("board").Get(); }},
                });

    // A reference to a live entity keeps naming it; an empty one names nothing.
    EXPECT_EQ(g->damageBlocksCommand().list.at(0).Get(), g);
    // Overwrites the reference left over from the cases above with one that was not set at all.
    g->ReplaceParentGrid(nullptr);
    EXPECT_EQ(g->parentGrid().value.Get(), nullptr);
    EXPECT_FALSE(g->parentGrid().value.IsSet());
}

// Views as the presentation makes them: behaviours of their game objects.
class BlockView : public Engine::Behaviour {};
// A second view type, needed to show that asking for the wrong class gives null.
class PieceView : public Engine::Behaviour {};

// game is declared after player and so is destroyed first, which means entities holding engine
// references go before the player.
class EngineReferencesTest : public TestSupport::SingletonTest {
protected:
    Engine::Player player;  // the current player while the test runs
    GameContext game;
};

TEST_F(EngineReferencesTest, ADestroyedEngineObjectReadsBackAsNone) {
    Engine::GameObject* camera = player.CreateObject("Main Camera");
    Engine::GameObject* board = player.CreateObject("Board");
    // The view belongs to the board object, so destroying the board must end the reference to the
    // view too.
    auto* view = board->AddComponent<BlockView>();
    GameEntity* e = game.CreateEntity();
    e->AddCamera(camera->transform());
    e->AddViewParent(board);
    e->AddView(view);
    EXPECT_EQ(e->camera().transform.Get(), camera->transform());
    EXPECT_EQ(e->viewParent().value.Get(), board);
    EXPECT_EQ(e->view().controller.As<BlockView>(), view);
    EXPECT_EQ(e->view().controller.As<PieceView>(), nullptr) << "the cast is checked";

    // The checks follow a step, so this test does not settle what a reference reads between
    // Destroy and the next Step.
    player.Destroy(board);
    player.Step(0.1f);
    EXPECT_EQ(e->viewParent().value, nullptr);
    EXPECT_EQ(e->view().controller.As<BlockView>(), nullptr);
    // The camera is a separate object and must not be affected by the loss of the board.
    EXPECT_NE(e->camera().transform, nullptr);

    player.Destroy(camera);
    player.Step(0.1f);
    EXPECT_EQ(e->camera().transform, nullptr);
}

// The entity classes implement the interfaces of the shared classes they hold, and only those.
static_assert(std::is_base_of_v<IBreakableEntity, GameEntity> &&
              std::is_base_of_v<IBreakableEntity, ConfigEntity> &&
              !std::is_base_of_v<IBreakableEntity, PlayerEntity>);
static_assert(std::is_base_of_v<IIdEntity, GameEntity> && std::is_base_of_v<IIdEntity, ConfigEntity> &&
              std::is_base_of_v<IIdEntity, PlayerEntity>);
// The negated terms break the build when an entity class takes on an interface of a component it
// does not hold.
static_assert(std::is_base_of_v<IPieceConfigEntity, ConfigEntity> &&
              std::is_base_of_v<IPieceConfigEntity, PlayerEntity> &&
              !std::is_base_of_v<IPieceConfigEntity, GameEntity>);
static_assert(std::is_base_of_v<IScoreEntity, GameEntity> && std::is_base_of_v<IScoreEntity, PlayerEntity> &&
              !std::is_base_of_v<IScoreEntity, ConfigEntity>);
static_assert(std::is_base_of_v<ISelectedEntity, GameEntity> &&
              std::is_base_of_v<ISelectedEntity, PlayerEntity>);
static_assert(std::is_base_of_v<ITileConfigEntity, PlayerEntity> &&
              !std::is_base_of_v<ITileConfigEntity, GameEntity>);
static_assert(std::is_base_of_v<IVisualEntity, ConfigEntity> &&
              std::is_base_of_v<IPrefabEntity, GameEntity> &&
              std::is_base_of_v<IGridPositionEntity, ConfigEntity> &&
              std::is_base_of_v<IHealthEntity, GameEntity> &&
              std::is_base_of_v<IPredefinedTrayEntity, PlayerEntity>);

// Works on any entity class with an id, as it sees only the interface. The has check comes first,
// so an entity without an id gives a text instead of a failed read.
std::string IdOf(const IIdEntity& entity) {
    return entity.hasId() ? entity.id().value : "<none>";
}

TEST(SharedInterfacesTest, WorkOnEntitiesOfEveryContextThatHoldsTheClass) {
    GameContext game;
    ConfigContext config;
    PlayerContext player;
    GameEntity* block = game.CreateEntity();
    ConfigEntity* blockConfig = config.CreateEntity();
    PlayerEntity* profile = player.CreateEntity();

    // Three unrelated entity classes in one list. The third is left without an id on purpose, to
    // exercise the other answer of IdOf.
    std::vector<IIdEntity*> withIds{block, blockConfig, profile};
    withIds[0]->AddId("normal_block");
    withIds[1]->AddId("normal_block");
    EXPECT_EQ(IdOf(*block), "normal_block");
    EXPECT_EQ(IdOf(*blockConfig), "normal_block");
    EXPECT_EQ(IdOf(*profile), "<none>");
    // Through the interface the component lands at the holding context's own index.
    EXPECT_TRUE(block->HasComponent(GameComponentsLookup::Id));
    EXPECT_TRUE(blockConfig->HasComponent(ConfigComponentsLookup::Id));

    // The same call on two contexts has to set each context's own flag, which the index checks
    // below confirm.
    ISelectedEntity& selectedPiece = *block;
    ISelectedEntity& selectedProfile = *profile;
    selectedPiece.isSelected(true);
    selectedProfile.isSelected(true);
    EXPECT_TRUE(block->HasComponent(GameComponentsLookup::Selected));
    EXPECT_TRUE(profile->HasComponent(PlayerComponentsLookup::Selected));

    IScoreEntity& score = *profile;
    score.AddScore(12);
    // 2^40 does not fit into 32 bits, so a narrowing anywhere between the interface and the stored
    // field would change the value.
    score.ReplaceScore(std::int64_t{1} << 40);
    EXPECT_EQ(profile->score().value, std::int64_t{1} << 40);
    // Removal goes through the interface, while the next check asks the concrete entity, so both
    // must act on the same component.
    score.RemoveScore();
    EXPECT_FALSE(profile->hasScore());
}

}  // namespace
