/*
 * Pins how matchers are built, compared and printed, and which entities they select in a
 * GameContext. Matchers come from single-component factories, from lists of other matchers or from
 * raw component indices, and they are then used to look up groups whose contents are compared with
 * entities set up by hand.
 */
#include <gtest/gtest.h>

#include <vector>

#include "game/model/Game/GameContext.h"
#include "game/model/Input/InputMatcher.h"
#include "game/model/Player/PlayerMatcher.h"

namespace {

TEST(MatcherTest, SingleComponentMatchersAreCachedAllOfTheirIndex) {
    const Ecs::Matcher& block = GameMatcher::Block();
    // Comparing addresses proves that both calls hand out the same object, not just equal ones.
    EXPECT_EQ(&GameMatcher::Block(), &block);
    // The literal index ties the test to the component's place in the lookup, so renumbering
    // components fails here.
    EXPECT_EQ(block.allOfIndices(), (std::vector<int>{5}));
    EXPECT_TRUE(block.anyOfIndices().empty());
    EXPECT_TRUE(block.noneOfIndices().empty());
    EXPECT_EQ(block.ToString(), "AllOf(Block)");
    EXPECT_EQ(PlayerMatcher::SaveLevelCommand().allOfIndices(), (std::vector<int>{14}));
    EXPECT_EQ(PlayerMatcher::Theme().ToString(), "AllOf(Theme)");
    EXPECT_EQ(InputMatcher::InputUp().allOfIndices(), (std::vector<int>{3}));
}

TEST(MatcherTest, CompoundOfMatchersSelectsExactlyTheEntitiesWithBoth) {
    GameContext game;
    GameEntity* both = game.CreateEntity();
    both->AddPlaceBlocksCommand({});
    both->isExecute(true);
    // These two entities carry one component each, so a matcher that accepted either would return
    // three entities instead of one.
    game.CreateEntity()->AddPlaceBlocksCommand({});
    game.CreateEntity()->isExecute(true);

    const Ecs::Matcher m = GameMatcher::AllOf({GameMatcher::PlaceBlocksCommand(), GameMatcher::Execute()});
    EXPECT_EQ(m.allOfIndices(), (std::vector<int>{27, 52}));
    EXPECT_EQ(game.GetEntities(m).ToVector(), (std::vector<GameEntity*>{both}));
    // An equal matcher built anew finds the same group.
    EXPECT_EQ(&game.GetGroup(GameMatcher::AllOf({GameMatcher::Execute(), GameMatcher::PlaceBlocksCommand()}))
                   .group(),
              &game.GetGroup(m).group());
    EXPECT_EQ(m,
              GameMatcher::AllOf({GameComponentsLookup::PlaceBlocksCommand, GameComponentsLookup::Execute}));
}

TEST(MatcherTest, FactoriesOverIndicesAndRefinements) {
    GameContext game;
    GameEntity* tile = game.CreateEntity();
    tile->isTile(true);
    GameEntity* block = game.CreateEntity();
    block->isBlock(true);
    GameEntity* gone = game.CreateEntity();
    gone->isBlock(true);
    gone->isRemovedFromGrid(true);

    const Ecs::Matcher anyOf = GameMatcher::AnyOf({GameMatcher::Tile(), GameMatcher::Block()});
    // The tile matches by Tile, the other two by Block, and RemovedFromGrid plays no part yet: 3.
    EXPECT_EQ(game.GetGroup(anyOf).count(), 3);
    EXPECT_EQ(anyOf, GameMatcher::AnyOf({GameComponentsLookup::Block, GameComponentsLookup::Tile}));
    const Ecs::Matcher live = GameMatcher::AllOf({GameMatcher::Block()})
                                  .NoneOf({GameMatcher::RemovedFromGrid(), GameMatcher::Destroyed()});
    EXPECT_EQ(game.GetEntities(live).ToVector(), (std::vector<GameEntity*>{block}));
    // The text lists Destroyed first although RemovedFromGrid was passed first, so it does not
    // follow argument order.
    EXPECT_EQ(live.ToString(), "AllOf(Block).NoneOf(Destroyed, RemovedFromGrid)");
}

}  // namespace
