/*
 * Checks the object that holds the six contexts: the order it lists them in, the size of each
 * component table, what a reset clears, and how the shared instance is built, replaced and built
 * again. The later tests look up game entities by colour through ContextsExtensions and follow
 * them as their component is added, replaced or removed. Tests outside SharedContextsTest work on
 * local objects, so they leave the shared instance alone.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/Reset.h"
#include "ecs/EcsException.h"
#include "game/model/Animation/AnimationContext.h"
#include "game/model/Config/ConfigContext.h"
#include "game/model/Contexts.h"
#include "game/model/ContextsExtensions.h"
#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputContext.h"
#include "game/model/Player/PlayerContext.h"
#include "game/model/Ui/UiContext.h"
#include "tests/support/TestSupport.h"

namespace {

// Keeps the list order, so one comparison checks both which contexts exist and how they are
// ordered.
std::vector<std::string> Names(Contexts& contexts) {
    std::vector<std::string> names;
    for (Ecs::Context* c : contexts.allContexts()) {
        names.push_back(c->ToString());
    }
    return names;
}

TEST(ContextsTest, SixContextsInBuildingOrderWithTheirTables) {
    Contexts contexts;
    EXPECT_EQ(Names(contexts),
              (std::vector<std::string>{"Animation", "Config", "Game", "Input", "Player", "Ui"}));
    const std::vector<Ecs::Context*> all = contexts.allContexts();
    ASSERT_EQ(all.size(), 6u);
    // Addresses are compared because equal names would not show that the list and the accessors
    // give the same objects.
    EXPECT_EQ(all[0], &contexts.animation());
    EXPECT_EQ(all[1], &contexts.config());
    EXPECT_EQ(all[2], &contexts.game());
    EXPECT_EQ(all[3], &contexts.input());
    EXPECT_EQ(all[4], &contexts.player());
    EXPECT_EQ(all[5], &contexts.ui());

    // Entry i belongs to all[i], so 12 is Animation's total and 78 is Game's. A context that gains
    // or loses a component needs its entry here changed too.
    const std::vector<int> totals{12, 20, 78, 4, 22, 16};
    for (std::size_t i = 0; i < all.size(); ++i) {
        EXPECT_EQ(all[i]->totalComponents(), totals[i]) << all[i]->ToString();
        EXPECT_EQ(all[i]->creationIndex(), 0) << all[i]->ToString();
        EXPECT_EQ(all[i]->count(), 0) << all[i]->ToString();
    }
    EXPECT_EQ(contexts.game().contextInfo().componentNames, GameComponentsLookup::componentNames());
    EXPECT_EQ(contexts.game().GetEntityIndex("BlockColor").name(), "BlockColor");
    // The same name asked of a context that does not hold the index throws instead of giving back
    // an empty result.
    EXPECT_THROW(contexts.player().GetEntityIndex("BlockColor"), Ecs::EntityIndexException);
}

TEST(ContextsTest, ResetEmptiesEveryContextAndStartsItsCountAgain) {
    Contexts contexts;
    // Every context gets entities first, so the zeros expected after the reset cannot be leftovers
    // of a fresh context.
    for (Ecs::Context* c : contexts.allContexts()) {
        c->CreateEntity();
        c->CreateEntity();
    }
    GameEntity* block = contexts.game().CreateEntity();
    block->AddBlockColor(3);
    contexts.Reset();
    for (Ecs::Context* c : contexts.allContexts()) {
        EXPECT_EQ(c->count(), 0) << c->ToString();
        EXPECT_EQ(c->creationIndex(), 0) << c->ToString();
    }
    // The lookup must still work after the reset: a lost index would throw here, and a stale one
    // would return the old block.
    EXPECT_TRUE(ContextsExtensions::GetEntitiesWithBlockColor(contexts.game(), 3).empty());
}

class SharedContextsTest : public TestSupport::SingletonTest {};

TEST_F(SharedContextsTest, BuiltOnFirstReadAndKept) {
    Contexts& first = Contexts::sharedInstance();
    EXPECT_EQ(&Contexts::sharedInstance(), &first);
    EXPECT_EQ(Names(first),
              (std::vector<std::string>{"Animation", "Config", "Game", "Input", "Player", "Ui"}));
    EXPECT_EQ(first.game().GetEntityIndex(Contexts::BlockColor).name(), "BlockColor");
    // Marks the first instance, so the count of 0 at the end can only come from the replacement.
    first.game().CreateEntity();

    auto replacement = std::make_unique<Contexts>();
    // Taken before the move, because replacement gives up the object there.
    Contexts* expected = replacement.get();
    Contexts::sharedInstance(std::move(replacement));
    EXPECT_EQ(&Contexts::sharedInstance(), expected);
    EXPECT_EQ(Contexts::sharedInstance().game().count(), 0);
}

TEST_F(SharedContextsTest, SingletonResetLeavesItToBeBuiltAgain) {
    // Raises both counters to 1, so reading 0 after the reset shows that a new object was built.
    Contexts::sharedInstance().game().CreateEntity();
    Base::ResetAllSingletons();
    EXPECT_EQ(Contexts::sharedInstance().game().count(), 0);
    EXPECT_EQ(Contexts::sharedInstance().game().creationIndex(), 0);
}

class BlockColorIndexTest : public ::testing::Test {
protected:
    std::vector<GameEntity*> WithColor(int index) {
        return ContextsExtensions::GetEntitiesWithBlockColor(contexts.game(), index).ToVector();
    }
    GameEntity* Block(int color) {
        GameEntity* e = contexts.game().CreateEntity();
        e->isBlock(true);
        e->AddBlockColor(color);
        return e;
    }
    Contexts contexts;
};

TEST_F(BlockColorIndexTest, FilesBlocksByColourAndFollowsChanges) {
    GameEntity* a = Block(2);
    GameEntity* b = Block(2);
    GameEntity* c = Block(5);
    EXPECT_EQ(WithColor(2).size(), 2u);
    EXPECT_EQ(WithColor(5), (std::vector<GameEntity*>{c}));
    EXPECT_TRUE(WithColor(7).empty());

    // Moves a from 2 to 5, leaving b under 2 and both a and c under 5. The size alone is checked
    // for 5, so the order within a colour stays open.
    a->ReplaceBlockColor(5);
    EXPECT_EQ(WithColor(2), (std::vector<GameEntity*>{b}));
    EXPECT_EQ(WithColor(5).size(), 2u);

    // These are two different ways out of the index: the entity goes away, or it lives on without
    // the component.
    b->Destroy();
    c->RemoveBlockColor();
    EXPECT_TRUE(WithColor(2).empty());
    EXPECT_EQ(WithColor(5), (std::vector<GameEntity*>{a}));

    // Writing the field in place does not move the entity: only replace does.
    a->blockColor().index = 9;
    EXPECT_TRUE(WithColor(9).empty());
    // The entity is still filed under 5 although its field now says 9.
    EXPECT_EQ(WithColor(5), (std::vector<GameEntity*>{a}));
}

TEST_F(BlockColorIndexTest, TheListIsASnapshotThatCallersMayChangeBlocksUnder) {
    for (int i = 0; i < 6; ++i) {
        Block(1);
    }
    // Taken once, before the loop changes the very index it came from. The 1st, 3rd and 5th blocks
    // are destroyed and the other three move to colour 4, so colour 1 ends empty.
    const auto blocks = ContextsExtensions::GetEntitiesWithBlockColor(contexts.game(), 1);
    int walked = 0;
    for (GameEntity* e : blocks) {
        ++walked;
        if (walked % 2) {
            e->Destroy();
        } else {
            e->ReplaceBlockColor(4);
        }
    }
    EXPECT_EQ(walked, 6);
    // The list keeps its six entries although three of those entities are destroyed, so a caller
    // must not take each entry for a live block.
    EXPECT_EQ(blocks.size(), 6u);
    EXPECT_TRUE(WithColor(1).empty());
    EXPECT_EQ(WithColor(4).size(), 3u);
}

TEST(ContextsExtensionsTest, AGameContextWithoutTheIndexFails) {
    // A game context made directly, not through Contexts, has no BlockColor index.
    GameContext game;
    EXPECT_THROW(ContextsExtensions::GetEntitiesWithBlockColor(game, 0), Ecs::EntityIndexException);
}

}  // namespace
