/*
 * Covers the life of a single entity: numbering, adding, replacing and removing components,
 * owners, destruction, recycling and checked references. An entity object outlives the entity it
 * stands for: after destruction it waits until its last owner releases it, then serves a new
 * entity under a new creation index. Component objects likewise travel between entity and pool.
 * The fixture gives every test its own context, so creation indices begin at 0 in each.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "ecs/EcsException.h"
#include "ecs/EntityIndex.h"
#include "ecs/EntityRef.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class EntityTest : public EcsFixture {};

TEST_F(EntityTest, CreationIndicesCountUpAndAreNeverGivenTwice) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    TestEntity* c = context.CreateEntity();
    EXPECT_EQ(a->creationIndex(), 0);
    EXPECT_EQ(b->creationIndex(), 1);
    EXPECT_EQ(c->creationIndex(), 2);

    b->Destroy();
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
    TestEntity* d = context.CreateEntity();
    EXPECT_EQ(d, b) << "the destroyed object is recycled";
    // Indices 0 to 2 are used up, so the recycled object gets 3 and not its former 1.
    EXPECT_EQ(d->creationIndex(), 3);
    EXPECT_TRUE(d->isEnabled());
    EXPECT_EQ(d->componentCount(), 0);
    // Entities a, c and d are alive; b and d are the same object.
    EXPECT_EQ(context.count(), 3);
}

TEST_F(EntityTest, ContextStartsCountingAtItsFirstCreationIndex) {
    TestContext other(Index::Total, 10, TestContextInfo());
    EXPECT_EQ(other.CreateEntity()->creationIndex(), 10);
    EXPECT_EQ(other.CreateEntity()->creationIndex(), 11);
}

TEST_F(EntityTest, ComponentErrorsNameTheComponentAndTheEntity) {
    struct Case {
        const char* name;
        bool destroyed;  // destroy the entity (which held Position) first
        std::function<void(TestEntity&)> act;
        const char* kind;  // which error
        const char* text;  // part of its message
    };
    // The messages list the components present at the time of the error. A destroyed entity
    // therefore prints as Entity_0(), with its number but without Position.
    const Case cases[] = {
        {"add present", false, [](TestEntity& e) { e.AddPosition(9, 9); }, "has",
         "Cannot add component 'Position' to Entity_0(Position)!"},
        {"remove absent", false, [](TestEntity& e) { e.RemoveComponent(Index::Name); }, "hasnot",
         "Cannot remove component 'Name' from Entity_0(Position)!"},
        {"get absent", false, [](TestEntity& e) { (void)e.name(); }, "hasnot",
         "Cannot get component 'Name' from Entity_0(Position)!"},
        {"add destroyed", true, [](TestEntity& e) { e.AddName("x"); }, "disabled",
         "Cannot add component 'Name' to Entity_0()!"},
        {"replace destroyed", true, [](TestEntity& e) { e.ReplacePosition(1, 1); }, "disabled",
         "Cannot replace component 'Position' on Entity_0()!"},
        {"remove destroyed", true, [](TestEntity& e) { e.RemovePosition(); }, "disabled",
         "Cannot remove component 'Position' from Entity_0()!"},
        {"flag set destroyed", true, [](TestEntity& e) { e.isBlock(true); }, "disabled",
         "Cannot add component 'Block' to Entity_0()!"},
        {"get destroyed", true, [](TestEntity& e) { (void)e.position(); }, "hasnot",
         "Cannot get component 'Position' from Entity_0()!"},
        {"destroy twice", true, [](TestEntity& e) { e.Destroy(); }, "disabled", "Cannot destroy Entity_0()!"},
    };
    for (const Case& c : cases) {
        // A context per case keeps the entity's name at Entity_0, which the expected messages
        // contain.
        TestContext ctx(Index::Total, 0, TestContextInfo());
        TestEntity* e = ctx.CreateEntity();
        e->AddPosition(1, 2);
        if (c.destroyed) {
            e->Retain(this);  // keep the object from being recycled under the test
            e->Destroy();
        }
        try {
            // Whatever is thrown lands in the handler for its type, and each handler compares its
            // own word with the expected kind. An error of the wrong class thus fails the case
            // even if its text fits.
            c.act(*e);
            ADD_FAILURE() << c.name << ": no error";
        } catch (const Ecs::EntityAlreadyHasComponentException& ex) {
            EXPECT_STREQ(c.kind, "has") << c.name;
            EXPECT_NE(std::string(ex.what()).find(c.text), std::string::npos) << c.name << ": " << ex.what();
            // Holds because the one case that expects this error adds Position.
            EXPECT_EQ(ex.index(), Index::Position);
        } catch (const Ecs::EntityDoesNotHaveComponentException& ex) {
            EXPECT_STREQ(c.kind, "hasnot") << c.name;
            EXPECT_NE(std::string(ex.what()).find(c.text), std::string::npos) << c.name << ": " << ex.what();
        } catch (const Ecs::EntityIsNotEnabledException& ex) {
            EXPECT_STREQ(c.kind, "disabled") << c.name;
            EXPECT_NE(std::string(ex.what()).find(c.text), std::string::npos) << c.name << ": " << ex.what();
        }
        if (!c.destroyed) {
            // A failed call must leave the old values in place: the rejected add tried to write 9
            // and 9.
            EXPECT_EQ(e->position().x, 1) << c.name << ": the entity is unchanged";
            EXPECT_EQ(e->position().y, 2) << c.name;
        } else {
            EXPECT_EQ(e->componentCount(), 0) << c.name;
            // Ends the hold taken before the destruction, so the object can go back to its
            // context.
            e->Release(this);
        }
    }
}

TEST_F(EntityTest, ComponentsComeFromTheirPoolAndGoBack) {
    TestEntity* e = context.CreateEntity();
    Ecs::ComponentPool& pool = context.GetComponentPool(Index::Position);
    e->AddPosition(1, 2);
    PositionComponent* first = &e->position();
    // The count covers objects waiting in the pool, not those attached to entities.
    EXPECT_EQ(pool.Count(), 0u);

    e->ReplacePosition(3, 4);
    EXPECT_EQ(pool.Count(), 1u) << "the replaced object went back";
    // The new values went into a second object, so a pointer to the old component does not see
    // them.
    EXPECT_NE(&e->position(), first);

    // A pooled object keeps its old values until an accessor writes it.
    auto* reused = e->CreateComponent<PositionComponent>(Index::Position);
    EXPECT_EQ(reused, first);
    EXPECT_EQ(reused->x, 1);
    EXPECT_EQ(pool.Count(), 0u);
    // Returned by hand, since it was never attached to an entity. The count is 1 again for the
    // next check.
    e->GetComponentPool(Index::Position).Push(reused);

    // A rejected add hands its object back as well.
    EXPECT_THROW(e->AddPosition(7, 7), Ecs::EntityAlreadyHasComponentException);
    // Still 1: the refused add left no object missing from the pool.
    EXPECT_EQ(pool.Count(), 1u);
    EXPECT_EQ(e->position().x, 3);

    e->Destroy();
    // The object that was attached joins the one already waiting.
    EXPECT_EQ(pool.Count(), 2u);
    EXPECT_EQ(context.GetComponentPool(Index::Name).Count(), 0u);
}

TEST_F(EntityTest, ReplaceAddsWhenAbsentAndNullRemoves) {
    TestEntity* e = context.CreateEntity();
    // Nothing was added before, so this replacement has to act as an add.
    e->ReplacePosition(5, 6);
    EXPECT_TRUE(e->hasPosition());
    EXPECT_EQ(e->position().x, 5);
    e->ReplaceComponent(Index::Position, nullptr);
    EXPECT_FALSE(e->hasPosition());
    e->ReplaceComponent(Index::Position, nullptr);  // absent and null: nothing to do
    EXPECT_FALSE(e->hasPosition());
}

TEST_F(EntityTest, FlagsShareOneObjectAndIgnoreWritesOfTheirValue) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    Ecs::Group& blocks = context.GetGroup(Single(Index::Block));
    int added = 0;
    // Counts the group's added events, which tells a real change from a write that repeats the
    // current value.
    blocks.OnEntityAdded.Add([&](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { ++added; });

    a->isBlock(false);  // absent and false: no error, no change
    a->isBlock(true);
    a->isBlock(true);  // already set: nothing
    b->isBlock(true);
    // Of the four writes so far only two change something: the first true on a and the one on b.
    EXPECT_EQ(added, 2);
    EXPECT_EQ(a->GetComponent(Index::Block), b->GetComponent(Index::Block));
    // Flags carry no values, so every entity that has the flag can point to this one shared
    // object.
    EXPECT_EQ(a->GetComponent(Index::Block), &Ecs::SharedFlagInstance<BlockComponent>());

    a->isBlock(false);
    EXPECT_FALSE(a->isBlock());
    EXPECT_EQ(context.GetComponentPool(Index::Block).Count(), 0u) << "the shared object never enters a pool";
    EXPECT_TRUE(Ecs::ComponentType::Of<BlockComponent>().isFlag());
    EXPECT_FALSE(Ecs::ComponentType::Of<PositionComponent>().isFlag());
}

TEST_F(EntityTest, ComponentsListInIndexOrderAndNameTheEntity) {
    TestEntity* e = context.CreateEntity();
    e->AddVelocity(1.5f);
    e->AddName("n");
    e->isBlock(true);
    // The order added was Velocity, Name, Block; the listing goes by component index instead.
    EXPECT_EQ(e->GetComponentIndices(), (std::vector<int>{Index::Block, Index::Name, Index::Velocity}));
    EXPECT_EQ(e->GetComponents().size(), 3u);
    EXPECT_EQ(e->ToString(), "Entity_0(Block, Name, Velocity)");
    EXPECT_TRUE(e->HasComponents(std::vector<int>{Index::Block, Index::Name}));
    // Block is present but Color is not, and this query needs all of the listed components.
    EXPECT_FALSE(e->HasComponents(std::vector<int>{Index::Block, Index::Color}));
    EXPECT_TRUE(e->HasAnyComponent(std::vector<int>{Index::Color, Index::Name}));
    // Asking about an index outside the range just answers false, while adding at such an index
    // throws.
    EXPECT_FALSE(e->HasComponent(-1));
    EXPECT_FALSE(e->HasComponent(Index::Total));
    EXPECT_THROW(e->AddComponent(Index::Total, nullptr), std::out_of_range);
}

TEST_F(EntityTest, OwnersRetainOnceAndReleaseOnlyWhatTheyRetain) {
    TestEntity* e = context.CreateEntity();
    int owner = 0;
    EXPECT_EQ(e->retainCount(), 1) << "its context";
    e->Retain(&owner);
    EXPECT_TRUE(e->IsRetainedBy(&owner));
    // An owner counts at most once, so a second hold by the same address is an error and leaves
    // the count at 2.
    EXPECT_THROW(e->Retain(&owner), Ecs::EntityIsAlreadyRetainedByOwnerException);
    EXPECT_EQ(e->retainCount(), 2);
    e->Release(&owner);
    EXPECT_THROW(e->Release(&owner), Ecs::EntityIsNotRetainedByOwnerException);
    EXPECT_EQ(e->retainCount(), 1);

    // Many owners at once (past the inline places), released in any order.
    int owners[10];
    for (int& o : owners) {
        e->Retain(&o);
    }
    // Ten owners plus the context.
    EXPECT_EQ(e->retainCount(), 11);
    // The mixed order removes owners from the front, the back and the middle, so it shows that
    // removing one does not lose another.
    for (int i : {3, 9, 0, 7, 1, 8, 2, 6, 4, 5}) {
        e->Release(&owners[i]);
        EXPECT_FALSE(e->IsRetainedBy(&owners[i]));
    }
    EXPECT_EQ(e->retainCount(), 1);
    EXPECT_TRUE(e->IsRetainedBy(&context));
}

TEST_F(EntityTest, TheContextsHoldOnALiveEntityEndsOnlyWithDestroy) {
    TestEntity* e = context.CreateEntity();
    // Letting this through would leave an enabled entity that nobody holds.
    EXPECT_THROW(e->Release(&context), Ecs::EntityIsNotDestroyedException) << "its last owner";

    // Also while others hold it: the entity stays whole.
    int holder = 0;
    e->Retain(&holder);
    EXPECT_THROW(e->Release(&context), Ecs::EntityIsNotDestroyedException);
    EXPECT_EQ(e->retainCount(), 2);
    EXPECT_TRUE(e->IsRetainedBy(&context));
    e->Destroy();
    EXPECT_FALSE(e->IsRetainedBy(&context));
    // The error differs from the one before: the entity is destroyed now, and the context is
    // simply not an owner any more.
    EXPECT_THROW(e->Release(&context), Ecs::EntityIsNotRetainedByOwnerException) << "no longer the context's";
    e->Release(&holder);
    // The holder was the last owner, so its release is what makes the object reusable.
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
}

TEST_F(EntityTest, OwnersThatKeepTheirOwnRecordCannotRetainTwice) {
    // This index is never handed to the context; the test owns it and it follows the group
    // directly.
    auto index = std::make_unique<Ecs::EntityIndex<int>>(
        "Color", context.GetGroup(Single(Index::Color)).group(), Index::Color,
        [](const Ecs::IComponent& c) { return static_cast<const ColorComponent&>(c).index; });
    auto collector = context.CreateCollector(Single(Index::Color));
    TestEntity* e = context.CreateEntity();
    e->AddColor(3);
    // Four parties retain the entity without an explicit call to Retain: the context, the group,
    // the collector and the index. Each must still be recognized as an owner, or a second hold
    // would slip through. The group's hold is under the address that group() returns.
    const void* holders[] = {&context, &context.GetGroup(Single(Index::Color)).group(), collector.get(),
                             index.get()};
    for (const void* holder : holders) {
        EXPECT_TRUE(e->IsRetainedBy(holder));
        EXPECT_THROW(e->Retain(holder), Ecs::EntityIsAlreadyRetainedByOwnerException);
    }
    EXPECT_EQ(e->retainCount(), 4);

    // Once the collector let go, it may retain the entity as any owner does, besides recording it.
    collector->ClearCollectedEntities();
    EXPECT_FALSE(e->IsRetainedBy(collector.get()));
    // The count goes from 3 to 4 here. Replacing the color makes the collector record the entity,
    // which gives 5, and the clear takes that one back to 4. The explicit hold survives until its
    // own release, which ends at 3.
    e->Retain(collector.get());
    e->ReplaceColor(4);
    EXPECT_EQ(e->retainCount(), 5);
    collector->ClearCollectedEntities();
    EXPECT_TRUE(e->IsRetainedBy(collector.get()));
    e->Release(collector.get());
    EXPECT_EQ(e->retainCount(), 3);
    collector.reset();
}

TEST_F(EntityTest, RetainingAnEntityThatWaitsForRecyclingKeepsItFromBeingHandedOut) {
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    TestEntity* c = context.CreateEntity();
    a->Destroy();
    b->Destroy();
    c->Destroy();
    ASSERT_EQ(context.reusableEntitiesCount(), 3);
    // A waiting object has no owners at all, not even the context.
    EXPECT_EQ(b->retainCount(), 0);
    EXPECT_FALSE(b->IsRetainedBy(&context));

    int holder = 0;
    b->Retain(&holder);  // a stale pointer, taken hold of: it leaves the middle of the list
    EXPECT_EQ(context.reusableEntitiesCount(), 2);
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    // Until the object is handed out again it keeps the number of its destroyed entity.
    EXPECT_EQ(b->creationIndex(), 1);
    EXPECT_EQ(context.CreateEntity(), c) << "last destroyed, first recycled";
    EXPECT_EQ(context.CreateEntity(), a);
    // The waiting list is empty now and b is held, so a new object has to be made.
    TestEntity* fresh = context.CreateEntity();
    EXPECT_NE(fresh, b);
    // Numbers 0 to 2 went to the first three, 3 and 4 to the recycled c and a.
    EXPECT_EQ(fresh->creationIndex(), 5);

    b->Release(&holder);
    // Once released, b joins the waiting list again and is the next to be handed out.
    EXPECT_EQ(context.CreateEntity(), b);
    EXPECT_EQ(b->creationIndex(), 6);
    EXPECT_THROW(fresh->Release(&holder), Ecs::EntityIsNotRetainedByOwnerException);
}

TEST_F(EntityTest, DestroyedEntityIsRecycledOnlyWhenItsLastOwnerLetsGo) {
    TestEntity* e = context.CreateEntity();
    e->AddPosition(1, 1);
    int holder = 0;
    e->Retain(&holder);
    e->Destroy();
    EXPECT_FALSE(e->isEnabled());
    EXPECT_FALSE(context.HasEntity(*e));
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    // Destroyed but still held, so it counts as retained and not as reusable.
    EXPECT_EQ(context.reusableEntitiesCount(), 0);
    TestEntity* other = context.CreateEntity();
    EXPECT_NE(other, e) << "a retained entity is not handed out again";

    e->Release(&holder);
    EXPECT_EQ(context.retainedEntitiesCount(), 0);
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
    TestEntity* again = context.CreateEntity();
    EXPECT_EQ(again, e);
    // The entity made in between took number 1.
    EXPECT_EQ(again->creationIndex(), 2);
}

TEST_F(EntityTest, CheckedReferenceNeverPassesARecycledEntityForTheOneReferenced) {
    TestEntity* e = context.CreateEntity();
    const Ecs::EntityRef<TestEntity> ref(e);
    const Ecs::EntityRef<TestEntity> copy = ref;
    EXPECT_EQ(ref.Get(), e);
    EXPECT_TRUE(ref == e);
    EXPECT_EQ(ref, copy);

    e->Destroy();  // destroyed, object waiting in the recycle list
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);
    // IsSet tells whether the reference was ever given an entity; the conversion to bool tells
    // whether that entity is still alive.
    EXPECT_TRUE(ref.IsSet());

    TestEntity* reused = context.CreateEntity();
    ASSERT_EQ(reused, e) << "the same object comes back for a new entity";
    EXPECT_EQ(ref.Get(), nullptr) << "the new entity in the old object is not the one referenced";
    // The pointer is equal, but the entity behind it is a new one with another creation index.
    EXPECT_FALSE(ref == reused);
    EXPECT_NE(ref, Ecs::EntityRef<TestEntity>(reused));
    EXPECT_EQ(ref, copy) << "equality is by identity, alive or not";

    const Ecs::EntityRef<TestEntity> none;
    EXPECT_EQ(none, nullptr);
    EXPECT_EQ(none.Get(), nullptr);
    // An empty reference equals the nullptr literal but not a null entity pointer: comparing with
    // a pointer asks whether this is the live entity referenced, and there is none.
    EXPECT_FALSE(none == static_cast<TestEntity*>(nullptr));
}

}  // namespace
}  // namespace EcsTest
