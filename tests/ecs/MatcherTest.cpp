/*
 * Tests matchers on their own: which entities they accept, when two are equal, how they print and
 * which may be combined. The index sets are kept sorted and without repeats, and equality, hashing
 * and the text form all show it. Names are attached by the fixture's Single and pass into the
 * matchers built from it, while matchers made from bare indices print numbers.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "ecs/EcsException.h"
#include "tests/ecs/TestContext.h"

namespace EcsTest {
namespace {

class MatcherTest : public EcsFixture {};

TEST_F(MatcherTest, MatchesByAllAnyAndNoneOf) {
    using namespace Index;
    TestEntity* posOnly = context.CreateEntity();
    posOnly->AddPosition(0, 0);
    TestEntity* posName = context.CreateEntity();
    posName->AddPosition(0, 0);
    posName->AddName("a");
    TestEntity* posDestroyed = context.CreateEntity();
    posDestroyed->AddPosition(0, 0);
    posDestroyed->isDestroyed(true);
    // An entity without components is accepted only by the matcher that demands nothing, the empty
    // AllOf in the last row.
    TestEntity* empty = context.CreateEntity();

    // Each row holds the expected answers for the four entities above, in the order of their
    // creation.
    struct Case {
        Ecs::Matcher matcher;
        bool posOnly, posName, posDestroyed, empty;
    };
    // All sets of a matcher must agree. In the row with three sets, posDestroyed passes AllOf
    // through Position and AnyOf through Destroyed, and is then turned down by NoneOf.
    const Case cases[] = {
        {Ecs::AllOf({Position}), true, true, true, false},
        {Ecs::AllOf({Position, Name}), false, true, false, false},
        {Ecs::AnyOf({Name, Destroyed}), false, true, true, false},
        {Ecs::AllOf({Position}).NoneOf({Destroyed}), true, true, false, false},
        {Ecs::AllOf({Position}).AnyOf({Name, Destroyed}), false, true, true, false},
        {Ecs::AllOf({Position}).AnyOf({Name, Destroyed}).NoneOf({Destroyed}), false, true, false, false},
        {Ecs::AllOf(std::vector<int>{}), true, true, true, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.matcher.Matches(*posOnly), c.posOnly) << c.matcher.ToString();
        EXPECT_EQ(c.matcher.Matches(*posName), c.posName) << c.matcher.ToString();
        EXPECT_EQ(c.matcher.Matches(*posDestroyed), c.posDestroyed) << c.matcher.ToString();
        EXPECT_EQ(c.matcher.Matches(*empty), c.empty) << c.matcher.ToString();
    }
}

TEST_F(MatcherTest, EqualityIgnoresOrderAndRepeatsButNotTheKindOfSet) {
    using namespace Index;
    // The input 6, 5, 5 is stored as 5, 6, so it equals the matcher below, which is built from two
    // single matchers in the other order.
    const Ecs::Matcher a = Ecs::AllOf({Velocity, Position, Position});
    const Ecs::Matcher b = Ecs::AllOf({Single(Position), Single(Velocity)});
    EXPECT_EQ(a, b);
    // An unordered container finds a key only if equal matchers give equal hashes.
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a.allOfIndices(), (std::vector<int>{Position, Velocity}));

    const Ecs::Matcher different[] = {
        Ecs::AnyOf({Position, Velocity}),
        Ecs::AllOf({Position, Velocity}).NoneOf({Destroyed}),
        Ecs::AllOf({Position, Velocity}).AnyOf({Destroyed}),
        Ecs::AllOf({Position}),
    };
    // The set starts with one matcher and gains four that differ from it and from each other. Size
    // 5 shows that none was taken for a duplicate, even if two hashes should collide.
    std::unordered_set<Ecs::Matcher, Ecs::Matcher::Hasher> set{a};
    for (const Ecs::Matcher& m : different) {
        EXPECT_FALSE(m == a) << m.ToString();
        set.insert(m);
    }
    EXPECT_EQ(set.size(), 5u);
    // The indices of all three sets come back as one sorted list: Destroyed 2, Name 4, Position 5.
    EXPECT_EQ(Ecs::AllOf({Position}).AnyOf({Name}).NoneOf({Destroyed}).indices(),
              (std::vector<int>{Destroyed, Name, Position}));
}

TEST_F(MatcherTest, TextFormUsesComponentNames) {
    using namespace Index;
    // The parts are given in reverse order on purpose; the text follows the index order, so
    // Position (5) is printed before Velocity (6).
    const Ecs::Matcher m = Ecs::AllOf({Single(Velocity), Single(Position)})
                               .AnyOf({Single(Block), Single(Name)})
                               .NoneOf({Single(Destroyed)});
    EXPECT_EQ(m.ToString(), "AllOf(Position, Velocity).AnyOf(Block, Name).NoneOf(Destroyed)");
    EXPECT_EQ(Single(Position).ToString(), "AllOf(Position)");
    EXPECT_EQ(Ecs::AnyOf({Single(Name)}).ToString(), "AnyOf(Name)");
    EXPECT_EQ(Ecs::AllOf({5, 1}).NoneOf({2}).ToString(), "AllOf(1, 5).NoneOf(2)") << "without names: numbers";
}

TEST_F(MatcherTest, OnlySingleComponentMatchersCombine) {
    const Ecs::Matcher pair = Ecs::AllOf({Index::Position, Index::Name});
    // A matcher used as a part must have exactly one index: this pair has two and the default
    // matcher below has none, so both are refused.
    EXPECT_THROW(Ecs::AllOf({pair, Single(Index::Block)}), Ecs::MatcherException);
    EXPECT_THROW(Ecs::AnyOf({Ecs::Matcher()}), Ecs::MatcherException);
}

}  // namespace
}  // namespace EcsTest
