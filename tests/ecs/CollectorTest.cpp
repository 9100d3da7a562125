/*
 * Drives entities through component changes and checks which of them a collector has gathered, in
 * which order, and who holds them meanwhile. A collector listens to groups, and a group reports an
 * entity as its components begin or cease to match. Collected entities are retained until the
 * collection is cleared, so the tests also follow retain counts and the recycling of destroyed
 * entities.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "ecs/Collector.h"
#include "ecs/EcsException.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class CollectorTest : public EcsFixture {};

// Replacing counts as a removal followed by an addition. That is why entity 2 leads the removed
// list although it never loses Position for good: its replacement comes before 3 and 0 are
// removed. The later events of an entity already recorded neither repeat it nor move it.
TEST_F(CollectorTest, RecordsEachEntityOnceInFirstRecordingOrder) {
    struct Case {
        const char* name;
        Ecs::GroupEvent event;
        std::vector<int> expected;  // creation indices
    };
    // Entities 0..3 exist without Position. Then: 2 gains it, 0 gains it, 2 is replaced, 3 gains
    // and loses it, 1 gains it, 0 loses it, 2 is written in place.
    auto script = [](std::vector<TestEntity*>& e) {
        e[2]->AddPosition(1, 0);
        e[0]->AddPosition(1, 0);
        e[2]->ReplacePosition(2, 0);
        e[3]->AddPosition(1, 0);
        e[3]->RemovePosition();
        e[1]->AddPosition(1, 0);
        e[0]->RemovePosition();
        // Writing through the reference raises no group event, so this must not add anything to a
        // collection.
        e[2]->position().x = 7;
    };
    const Case cases[] = {
        {"added", Ecs::GroupEvent::Added, {2, 0, 3, 1}},
        {"removed", Ecs::GroupEvent::Removed, {2, 3, 0}},
        {"added or removed", Ecs::GroupEvent::AddedOrRemoved, {2, 0, 3, 1}},
    };
    for (const Case& c : cases) {
        // A new context for each case starts the creation indices at 0 again, which the expected
        // lists rely on.
        TestContext ctx(Index::Total, 0, TestContextInfo());
        std::vector<TestEntity*> e;
        for (int i = 0; i < 4; ++i) {
            e.push_back(ctx.CreateEntity());
        }
        auto collector = ctx.CreateCollector(Single(Index::Position), c.event);
        script(e);
        EXPECT_EQ(CreationIndices(collector->GetCollectedEntities()), c.expected) << c.name;
        for (Ecs::Entity* held : collector->GetCollectedEntities()) {
            EXPECT_TRUE(held->IsRetainedBy(collector.get())) << c.name;
        }
        collector->ClearCollectedEntities();
        EXPECT_EQ(collector->count(), 0) << c.name;
        EXPECT_EQ(e[2]->retainCount(), 2) << c.name << ": its context and its group";

        // Recording starts afresh after a clear (the second replacement is a removal as well).
        e[0]->ReplacePosition(0, 0);
        e[0]->ReplacePosition(0, 0);
        EXPECT_EQ(collector->count(), 1) << c.name;
        collector.reset();
    }
}

TEST_F(CollectorTest, WatchesSeveralGroupsAndStopsWhenDeactivated) {
    auto collector =
        context.CreateCollector({Single(Index::Position).Added(), Single(Index::Name).Removed()});
    TestEntity* a = context.CreateEntity();
    TestEntity* b = context.CreateEntity();
    b->AddName("b");
    a->AddName("a");  // added: not watched for Name
    a->AddPosition(0, 0);
    b->RemoveComponent(Index::Name);
    // Entity a is recorded when it gains Position and b when it loses Name, so a comes first
    // although b was named earlier.
    EXPECT_EQ(CreationIndices(collector->GetCollectedEntities()), (std::vector<int>{0, 1}));
    EXPECT_EQ(collector->ToString(), "Collector(Group(AllOf(Position)), Group(AllOf(Name)))");

    collector->Deactivate();
    EXPECT_EQ(collector->count(), 0);
    // Deactivating dropped the collector's own hold, which would have made this 4.
    EXPECT_EQ(a->retainCount(), 3) << "context, Position group and Name group";
    a->ReplacePosition(1, 1);
    EXPECT_EQ(collector->count(), 0);
    collector->Activate();
    a->ReplacePosition(2, 2);
    EXPECT_EQ(collector->count(), 1);
}

TEST_F(CollectorTest, RejectsUnbalancedOrMixedGroups) {
    Ecs::Group& g = context.GetGroup(Single(Index::Position));
    EXPECT_THROW(Ecs::Collector({&g}, {}), Ecs::CollectorException);
    TestContext other(Index::Total, 0, TestContextInfo());
    Ecs::Group& h = other.GetGroup(Single(Index::Position));
    // The counts balance here, so it is the two different contexts that cause the refusal.
    EXPECT_THROW(Ecs::Collector({&g, &h}, {Ecs::GroupEvent::Added, Ecs::GroupEvent::Added}),
                 Ecs::CollectorException);
}

TEST_F(CollectorTest, HeldEntityIsRecycledAfterTheClearWithAFreshCreationIndex) {
    auto collector = context.CreateCollector(Single(Index::Position), Ecs::GroupEvent::Removed);
    TestEntity* e = context.CreateEntity();
    e->AddPosition(1, 0);
    // Destroying takes Position away first, and that removal makes the collector record and retain
    // the entity.
    e->Destroy();
    ASSERT_EQ(collector->count(), 1);
    EXPECT_EQ(collector->At(0), static_cast<Ecs::Entity*>(e));
    EXPECT_FALSE(e->isEnabled());
    // The context and the group have let go, so the collector is the one owner left and keeps the
    // object from being reused.
    EXPECT_EQ(e->retainCount(), 1);
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    EXPECT_EQ(context.reusableEntitiesCount(), 0);

    collector->ClearCollectedEntities();
    EXPECT_EQ(context.retainedEntitiesCount(), 0);
    EXPECT_EQ(context.reusableEntitiesCount(), 1);
    TestEntity* next = context.CreateEntity();
    EXPECT_EQ(next, e);
    EXPECT_EQ(next->creationIndex(), 1);
    EXPECT_TRUE(next->isEnabled());
}

}  // namespace
}  // namespace EcsTest
