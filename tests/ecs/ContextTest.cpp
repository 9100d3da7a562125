#include <gtest/gtest.h>

#include "ecs/EcsException.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class ContextTest : public EcsFixture {};

TEST_F(ContextTest, ResetDestroysEveryEntityAndStartsTheCountAgain) {
    Ecs::Group& positions = context.GetGroup(Single(Index::Position));
    for (int i = 0; i < 3; ++i) {
        context.CreateEntity()->AddPosition(i, 0);
    }
    TestEntity* held = context.CreateEntity();
    int owner = 0;
    held->Retain(&owner);

    context.Reset();
    EXPECT_EQ(context.count(), 0);
    EXPECT_EQ(positions.count(), 0);
    EXPECT_EQ(context.creationIndex(), 0);
    EXPECT_FALSE(held->isEnabled());
    EXPECT_EQ(context.retainedEntitiesCount(), 1);
    EXPECT_EQ(context.reusableEntitiesCount(), 3);
    EXPECT_EQ(context.CreateEntity()->creationIndex(), 0);

    held->Release(&owner);
    EXPECT_EQ(context.retainedEntitiesCount(), 0);
    TestEntity* reused = context.CreateEntity();
    EXPECT_EQ(reused->creationIndex(), 1);
    EXPECT_EQ(context.GetEntities().size(), 2u);
}

TEST_F(ContextTest, EntitiesOfAMatcherComeFromItsGroup) {
    TestEntity* a = context.CreateEntity();
    a->AddPosition(1, 1);
    a->AddName("a");
    context.CreateEntity()->AddPosition(2, 2);
    auto both = context.GetEntities(Ecs::AllOf({Index::Position, Index::Name}));
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0], a);
    EXPECT_EQ(both[0]->name().value, "a");
    EXPECT_TRUE(context.HasEntity(*a));
    TestContext other(Index::Total, 0, TestContextInfo());
    EXPECT_FALSE(other.HasEntity(*a));
}

TEST_F(ContextTest, InfoMustNameAndTypeEveryComponent) {
    Ecs::ContextInfo info = TestContextInfo();
    EXPECT_THROW(TestContext(Index::Total + 1, 0, info), Ecs::ContextInfoException);
    info.componentTypes[3] = nullptr;
    EXPECT_THROW(TestContext(Index::Total, 0, info), Ecs::ContextInfoException);
    EXPECT_EQ(context.ToString(), "Test");
    EXPECT_EQ(context.totalComponents(), Index::Total);
}

}  // namespace
}  // namespace EcsTest
