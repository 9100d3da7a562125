/*
 * Tests groups, the live sets of entities that fit a matcher, through the context that makes and
 * fills them. Most tests take a group from the context, change entities through the typed
 * accessors of TestEntity, and then check the group's count, its events or its entity list. Where
 * the exact events matter, Watch hooks the group to the shared log, which has to happen before the
 * change under test. The later tests destroy entities or add handlers and groups from inside a
 * loop or a notification, to show that the walk under way is not disturbed.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "ecs/EcsException.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class GroupTest : public EcsFixture {
protected:
    // Records every event of a group as "+Entity_n:x" or "-Entity_n:x", x being the event's
    // component read as a position.
    std::vector<std::string> events;

    void Watch(Ecs::Group& g) {
        // Handlers run long after Watch has returned, so they hold this local lambda by value and
        // reach the log through the fixture. As an example, "-0:5=1" says that entity 0 left
        // because of component index 5, whose x was 1.
        auto text = [](char sign, Ecs::Entity& e, int index, Ecs::IComponent* c) {
            std::string s = sign + std::to_string(e.creationIndex()) + ":" + std::to_string(index);
            // The cast holds for the Position index alone; an event about another component, such
            // as a flag, is logged without a value, as in "-0:2".
            if (index == Index::Position && c) {
                s += "=" + std::to_string(static_cast<PositionComponent*>(c)->x);
            }
            return s;
        };
        g.OnEntityAdded.Add([this, text](Ecs::Group&, Ecs::Entity& e, int i, Ecs::IComponent* c) {
            events.push_back(text('+', e, i, c));
        });
        g.OnEntityRemoved.Add([this, text](Ecs::Group&, Ecs::Entity& e, int i, Ecs::IComponent* c) {
            events.push_back(text('-', e, i, c));
        });
    }
};

TEST_F(GroupTest, IsMadeOncePerMatcherAndFilledFromExistingEntities) {
    // Both entities exist before the group does, so the count of 1 shows that a new group picks up
    // earlier matches and passes over the entity that has just a name.
    TestEntity* a = context.CreateEntity();
    a->AddPosition(1, 1);
    context.CreateEntity()->AddName("x");
    Ecs::Group& g = context.GetGroup(Single(Index::Position));
    EXPECT_EQ(g.count(), 1);
    EXPECT_TRUE(g.ContainsEntity(*a));
    // This matcher carries no component names while the one from Single does, so the names take no
    // part in finding a group.
    EXPECT_EQ(&context.GetGroup(Ecs::AllOf({Index::Position})).group(), &g)
        << "an equal matcher finds the same group";
    EXPECT_TRUE(a->IsRetainedBy(&g));
    EXPECT_EQ(g.ToString(), "Group(AllOf(Position))");
    // Total is one past the last valid index, so the context refuses the matcher instead of making
    // a group that could not match.
    EXPECT_THROW(context.GetGroup(Ecs::AllOf({Index::Total})), Ecs::MatcherException);
}

TEST_F(GroupTest, ChangesReachTheGroupAsAdditionsAndRemovals) {
    struct Case {
        const char* name;
        std::function<void(TestEntity&)> act;
        std::vector<std::string> expected;
    };
    // The entity starts with Position x=1 and is in the group AllOf(Position).NoneOf(Destroyed).
    const Case cases[] = {
        {"replace with a new object", [](TestEntity& e) { e.ReplacePosition(2, 0); }, {"-0:5=1", "+0:5=2"}},
        {"replace with the same object",
         [](TestEntity& e) { e.ReplaceComponent(Index::Position, &e.position()); },
         {"-0:5=1", "+0:5=1"}},
        {"replace twice",
         [](TestEntity& e) {
             // Each replacement raises its own removal and addition, and nothing is merged: x goes
             // 1 to 2, then 2 to 3, which gives four events.
             e.ReplacePosition(2, 0);
             e.ReplacePosition(3, 0);
         },
         {"-0:5=1", "+0:5=2", "-0:5=2", "+0:5=3"}},
        {"remove", [](TestEntity& e) { e.RemovePosition(); }, {"-0:5=1"}},
        {"write in place", [](TestEntity& e) { e.position().x = 9; }, {}},
        {"unrelated component", [](TestEntity& e) { e.AddName("n"); }, {}},
        {"none-of flag set", [](TestEntity& e) { e.isDestroyed(true); }, {"-0:2"}},
        {"replace while excluded",
         [](TestEntity& e) {
             // Once the flag has taken the entity out of the group, replacing Position concerns a
             // non-member and raises nothing, so the flag's removal stays the sole event.
             e.isDestroyed(true);
             e.ReplacePosition(4, 0);
         },
         {"-0:2"}},
        {"flag set and cleared",
         [](TestEntity& e) {
             e.isDestroyed(true);
             e.isDestroyed(false);
         },
         {"-0:2", "+0:2"}},
        {"destroy", [](TestEntity& e) { e.Destroy(); }, {"-0:5=1"}},
    };
    for (const Case& c : cases) {
        // The expected texts name entity 0, so each case needs a context of its own in which
        // creation indices start again from zero.
        TestContext ctx(Index::Total, 0, TestContextInfo());
        TestEntity* e = ctx.CreateEntity();
        e->AddPosition(1, 0);
        Ecs::Matcher m = Ecs::AllOf({Index::Position}).NoneOf({Index::Destroyed});
        Ecs::Group& g = ctx.GetGroup(m);
        // The group is filled when it is made, before the handlers are attached, so the log holds
        // just what the case's action causes.
        events.clear();
        Watch(g);
        c.act(*e);
        EXPECT_EQ(events, c.expected) << c.name;
    }
}

TEST_F(GroupTest, DestroyRemovesComponentsInIndexOrderAndLeavesEveryGroup) {
    TestEntity* e = context.CreateEntity();
    // Components are added against index order (6, 5, 0). Stripping them in the order of adding
    // would end with Block, while index order ends with Velocity, so the expected index tells the
    // two apart.
    e->AddVelocity(1);
    e->AddPosition(1, 0);
    e->isBlock(true);
    Ecs::Group& any = context.GetGroup(Ecs::AnyOf({Index::Block, Index::Position, Index::Velocity}));
    Ecs::Group& pos = context.GetGroup(Single(Index::Position));
    std::vector<int> removedIndices;
    std::vector<int> componentsLeft;
    any.OnEntityRemoved.Add([&](Ecs::Group&, Ecs::Entity& entity, int index, Ecs::IComponent*) {
        removedIndices.push_back(index);
        // The handler runs after the component has been taken off, which is why the count is
        // already 0 for the last one.
        componentsLeft.push_back(entity.componentCount());
        EXPECT_FALSE(entity.isEnabled()) << "the entity is already disabled while it is stripped";
    });
    e->Destroy();
    // AnyOf keeps the entity until its last component goes.
    EXPECT_EQ(removedIndices, (std::vector<int>{Index::Velocity}));
    EXPECT_EQ(componentsLeft, (std::vector<int>{0}));
    EXPECT_EQ(any.count(), 0);
    EXPECT_EQ(pos.count(), 0);
    EXPECT_EQ(context.reusableEntitiesCount(), 1) << "nobody retains it any more";
}

TEST_F(GroupTest, SingleEntityIsNullOneOrAnError) {
    Ecs::Group& g = context.GetGroup(Single(Index::Name));
    EXPECT_EQ(g.GetSingleEntity(), nullptr);
    TestEntity* a = context.CreateEntity();
    a->AddName("a");
    // TestEntity has another base ahead of Ecs::Entity, so the two pointers to one entity differ
    // in value and a plain reinterpretation would fail this comparison.
    EXPECT_EQ(Ecs::GroupOf<TestEntity>(g).GetSingleEntity(), a) << "the typed view adjusts the address";
    context.CreateEntity()->AddName("b");
    // The message is checked as well as the type, so the exception is caught by hand, and the
    // failure after the call covers the case where nothing is thrown.
    try {
        g.GetSingleEntity();
        ADD_FAILURE() << "no error";
    } catch (const Ecs::GroupSingleEntityException& ex) {
        const std::string text = ex.what();
        EXPECT_NE(text.find("Cannot get the single entity from Group(AllOf(Name))!"), std::string::npos)
            << text;
        EXPECT_NE(text.find("Group contains 2 entities:"), std::string::npos) << text;
        // The two entities are looked for separately, so the test does not depend on the order in
        // which the group lists them.
        EXPECT_NE(text.find("Entity_0(Name)"), std::string::npos) << text;
        EXPECT_NE(text.find("Entity_1(Name)"), std::string::npos) << text;
    }
}

TEST_F(GroupTest, EntityListStaysUnchangedWhileItsEntitiesAreDestroyed) {
    for (int i = 0; i < 5; ++i) {
        context.CreateEntity()->AddPosition(i, 0);
    }
    auto group = context.GetGroup(Single(Index::Position));
    // The list is taken once and held through the loop. Each round takes one entity out of the
    // group and puts one in, and a walk over the live contents could skip entities or meet the new
    // ones.
    auto list = group.GetEntities();
    int seen = 0;
    for (TestEntity* e : list) {
        EXPECT_TRUE(e->hasPosition());
        e->Destroy();
        context.CreateEntity()->AddPosition(99, 0);  // takes the recycled object back into the group
        ++seen;
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(list.size(), 5u);
    // Five removals and five additions leave the count where it began, though every member now has
    // x 99.
    EXPECT_EQ(group.count(), 5);
    for (TestEntity* e : group.GetEntities()) {
        EXPECT_EQ(e->position().x, 99);
    }
}

TEST_F(GroupTest, HandlersMayChangeGroupsAndHandlersWhileBeingNotified) {
    Ecs::Group& pos = context.GetGroup(Single(Index::Position));
    std::vector<std::string> calls;
    Ecs::HandlerId selfRemoving = 0;
    // The handler needs its own id, which is known only after Add returns. It captures the
    // variable by reference and reads it at the first notification, when the id has been stored.
    selfRemoving = pos.OnEntityAdded.Add([&](Ecs::Group& g, Ecs::Entity&, int, Ecs::IComponent*) {
        calls.push_back("self-removing");
        EXPECT_TRUE(g.OnEntityAdded.Remove(selfRemoving));
    });
    pos.OnEntityAdded.Add([&](Ecs::Group& g, Ecs::Entity& e, int, Ecs::IComponent*) {
        calls.push_back("growing");
        // Many new handlers and a new group over the same index, made while the walk runs.
        for (int i = 0; i < 64; ++i) {
            g.OnEntityAdded.Add(
                [&](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { calls.push_back("late"); });
        }
        context.GetGroup(Ecs::AllOf({Index::Position, Index::Name}));
        // The group for Position and Name already exists here, so this call makes the entity enter
        // it while the Position notification is still running.
        static_cast<TestEntity&>(e).AddName("from handler");
    });
    pos.OnEntityAdded.Add([&](Ecs::Group&, Ecs::Entity&, int, Ecs::IComponent*) { calls.push_back("last"); });

    context.CreateEntity()->AddPosition(1, 1);
    EXPECT_EQ(calls, (std::vector<std::string>{"self-removing", "growing", "last"}))
        << "handlers added during a call run from the next call on";
    EXPECT_EQ(context.GetGroup(Ecs::AllOf({Index::Position, Index::Name})).count(), 1);

    calls.clear();
    context.CreateEntity()->AddPosition(2, 2);
    // The self-removing handler is gone, so "growing" and "last" run together with the 64 handlers
    // added by the first call. The 64 added during this second call wait for the next one but are
    // already counted, giving 2 + 128.
    EXPECT_EQ(calls.size(), 2u + 64u);
    EXPECT_EQ(pos.OnEntityAdded.Count(), 2u + 128u);
}

}  // namespace
}  // namespace EcsTest
