/*
 * Builds boards, tiles, blocks, pieces, trays and particles through the entity factory and checks
 * their components, their places in the grids and what happens when configuration does not fit.
 * Config entities are loaded first; a board or tray is made next, because blocks and pieces need a
 * parent whose grid and layout place them. Pieces go through a further step, in which their shape
 * is rotated before the blocks are made. Failures are read from the captured error log and from
 * the count of entities in the game context, which shows whether anything was left behind.
 */
#include "game/rules/EntityService.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/Random.h"
#include "game/rules/Constants.h"
#include "game/rules/GridUtils.h"
#include "tests/game/rules/BoardTestSupport.h"

namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::FloatEq;
using ::testing::HasSubstr;
using ::testing::IsEmpty;

class EntityServiceTest : public BoardTestSupport::BoardTest {
protected:
    // The default configuration has to load without an error, so that lines found later come from
    // the test itself. A fatal failure here keeps the test body from running.
    void SetUp() override {
        BoardTest::SetUp();
        BoardTestSupport::LoadConfig();
        ASSERT_THAT(Errors(), IsEmpty());
    }

    ConfigEntity* Config(const char* id) { return ConfigManager::GetConfigEntity(id); }

    // The blocks of a piece, by cell.
    static std::vector<GameEntity*> BlocksOf(GameEntity* piece) {
        // Walks x outside and y inside and leaves out empty cells, so a full 2 x 2 piece gives (0,
        // 0), (0, 1), (1, 0), (1, 1). The checks on colours below rely on this order.
        std::vector<GameEntity*> blocks;
        const auto& grid = piece->grid().array;
        for (int x = 0; x < grid.width(); ++x) {
            for (int y = 0; y < grid.height(); ++y) {
                if (GameEntity* block = grid(x, y).Get()) {
                    blocks.push_back(block);
                }
            }
        }
        return blocks;
    }
};

TEST_F(EntityServiceTest, EachKindOfEntityGetsItsComponentsInItsOrder) {
    BoardTestSupport::ComponentOrder order(game());
    GameEntity* board = factory().CreateBoard({2, 2}, nullptr);
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece = factory().CreatePiece(Config("piece_line_3"), tray, {1, 0}, {3, 4, 5}, 0);
    GameEntity* block = factory().CreateBlock(board, "normal_block", {1, 1}, 2);
    GameEntity* stone = factory().CreateBlock(board, "stone_block", {0, 1}, 2);
    GameEntity* particle = factory().CreateBlockParticle({1, 2, 0}, "Prefabs/Spark", 0.5f);
    ASSERT_NE(board, nullptr);
    ASSERT_NE(piece, nullptr);
    ASSERT_NE(particle, nullptr);

    // ElementsAre compares the sequence as well as the set, so moving one component ahead of
    // another in the factory fails here even if the finished entity holds the same ones.
    EXPECT_THAT(order.Of(board),
                ElementsAre("Id", "Board", "GridSize", "Grid", "BePlaced", "Prefab", "Position"));
    EXPECT_THAT(order.Of(board->bePlaced().tiles(1, 0).Get()),
                ElementsAre("Id", "Tile", "Collide", "GridPosition", "ParentGrid", "Prefab", "Position"));
    EXPECT_THAT(order.Of(block),
                ElementsAre("Id", "Breakable", "Health", "Scorable", "Prefab", "Block", "ParentGrid",
                            "GridPosition", "Position", "Scale", "BlockColor"));
    // Without Breakable there is no Health either.
    EXPECT_THAT(order.Of(stone), ElementsAre("Id", "Scorable", "Prefab", "Block", "ParentGrid",
                                             "GridPosition", "Position", "Scale", "BlockColor"));
    EXPECT_THAT(order.Of(piece),
                ElementsAre("Id", "Prefab", "Piece", "Block", "Collide", "Drag", "Scale", "GridPosition",
                            "ParentGrid", "Position", "PieceRotation", "GridSize", "Grid"));
    EXPECT_THAT(order.Of(tray), ElementsAre("Id", "PieceTray", "GridSize", "Grid", "Prefab", "Position"));
    // A particle carries no Id and belongs to no grid; it has just what is needed to show it.
    EXPECT_THAT(order.Of(particle), ElementsAre("ViewParent", "Prefab", "Position", "Scale"));
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(EntityServiceTest, TheBoardHasATileOnEveryCellLaidOutAroundItsCentre) {
    // The list names (1, 0) twice: the first entry wins; cells it does not name are normal tiles.
    const std::vector<PieceConfigBlock> tiles{{"dark_tile", {1, 0}, 0}, {"normal_tile", {1, 0}, 0}};
    GameEntity* board = factory().CreateBoard({10, 10}, &tiles);
    ASSERT_NE(board, nullptr);
    EXPECT_EQ(board->id().value, "board");
    EXPECT_EQ(board->gridSize().value, IntVector2(10, 10));
    EXPECT_EQ(board->prefab().name, Constants::ResourceKeys::GAME_ELEMENT_PREFAB);
    EXPECT_EQ(board->position().value, Vector3(0, 2, 0));
    EXPECT_EQ(game().boardEntity(), board);

    // The board keeps two arrays of the same size: the tiles in BePlaced, filled when it is made,
    // and the blocks in Grid, which start out empty.
    const auto& placed = board->bePlaced().tiles;
    ASSERT_EQ(placed.width(), 10);
    ASSERT_EQ(placed.height(), 10);
    int count = 0;
    for (int x = 0; x < 10; ++x) {
        for (int y = 0; y < 10; ++y) {
            GameEntity* tile = placed(x, y).Get();
            ASSERT_NE(tile, nullptr) << x << "," << y;
            ++count;
            EXPECT_EQ(tile->id().value, "tile");
            EXPECT_TRUE(tile->isTile());
            EXPECT_TRUE(tile->canCollide());
            EXPECT_EQ(tile->gridPosition().value, IntVector2(x, y));
            EXPECT_EQ(tile->parentGrid().value.Get(), board);
            EXPECT_EQ(tile->prefab().name, x == 1 && y == 0 ? "Prefabs/DarkTile" : "Prefabs/Tile");
            // The board holds no blocks yet.
            EXPECT_FALSE(board->grid().array(x, y));
        }
    }
    EXPECT_EQ(count, 100);
    // Width 10 * 1.05 - 0.05 = 10.45: the corner cells sit 4.725 from the centre.
    EXPECT_THAT(placed(0, 0)->position().value.x, FloatEq(-4.725f));
    EXPECT_THAT(placed(0, 0)->position().value.y, FloatEq(-4.725f));
    EXPECT_THAT(placed(9, 9)->position().value.x, FloatEq(4.725f));
    // Cells are 1.05 apart, a tile plus the spacing, so row 7 is at -4.725 + 7 * 1.05 = 2.625.
    EXPECT_THAT(placed(3, 7)->position().value.y, FloatEq(2.625f));
    // Counted over the whole context, so a tile made for the second entry of (1, 0) and then
    // dropped from the array would show up as number 101.
    EXPECT_EQ(game().GetEntities(GameMatcher::Tile()).size(), 100u);
}

TEST_F(EntityServiceTest, GetTileFallsBackToTheNormalTile) {
    const std::vector<PieceConfigBlock> tiles{{"dark_tile", {2, 3}, 0}, {"other_tile", {2, 3}, 0}};
    const std::vector<PieceConfigBlock> none;
    EXPECT_EQ(EntityService::GetTile(nullptr, 2, 3), "normal_tile");
    EXPECT_EQ(EntityService::GetTile(&none, 2, 3), "normal_tile");
    EXPECT_EQ(EntityService::GetTile(&tiles, 2, 3), "dark_tile");
    // The same two numbers the other way round: a lookup that mixed up x and y would find the dark
    // tile here.
    EXPECT_EQ(EntityService::GetTile(&tiles, 3, 2), "normal_tile");
}

TEST_F(EntityServiceTest, BlocksTakeTheirTypesSettingsAndTheirParentsCell) {
    GameEntity* board = factory().CreateBoard({10, 10}, nullptr);
    GameEntity* block = factory().CreateBlock(board, "normal_block", {3, 4}, 6);
    GameEntity* stone = factory().CreateBlock(board, "stone_block", {3, 5}, 1);
    ASSERT_NE(block, nullptr);
    ASSERT_NE(stone, nullptr);

    EXPECT_EQ(block->id().value, "normal_block");
    EXPECT_TRUE(block->isBreakable());
    ASSERT_TRUE(block->hasHealth());
    EXPECT_EQ(block->health().value, 2);
    EXPECT_TRUE(block->isScorable());
    EXPECT_TRUE(block->isBlock());
    EXPECT_EQ(block->prefab().name, "Prefabs/Block");
    EXPECT_EQ(block->gridPosition().value, IntVector2(3, 4));
    EXPECT_EQ(block->parentGrid().value.Get(), board);
    EXPECT_EQ(block->scale().value, Vector3(1, 1, 1));
    EXPECT_EQ(block->blockColor().index, 6);
    // A block stands exactly where the tile of its cell stands, since both are laid out by the
    // same parent.
    EXPECT_EQ(block->position().value, board->bePlaced().tiles(3, 4)->position().value);
    EXPECT_EQ(board->grid().array(3, 4).Get(), block);

    EXPECT_FALSE(stone->isBreakable());
    EXPECT_FALSE(stone->hasHealth());
    EXPECT_EQ(stone->prefab().name, "Prefabs/Stone");

    // A second block on the cell takes the cell; the first one lives on.
    GameEntity* second = factory().CreateBlock(board, "normal_block", {3, 4}, 1);
    // The array entry is replaced and nothing is destroyed. The board no longer leads to the first
    // block, so code that puts a block on an occupied cell has to deal with the old one itself.
    EXPECT_EQ(board->grid().array(3, 4).Get(), second);
    EXPECT_TRUE(block->isEnabled());
    EXPECT_THAT(Errors(), IsEmpty());
}

TEST_F(EntityServiceTest, APieceSitsInItsTraySlotWithItsShapeAndColours) {
    GameEntity* tray = factory().CreatePieceTray();
    ASSERT_NE(tray, nullptr);
    EXPECT_EQ(game().pieceTrayEntity(), tray);
    EXPECT_EQ(tray->gridSize().value, IntVector2(3, 1));
    EXPECT_EQ(tray->grid().array.width(), 3);
    EXPECT_EQ(tray->grid().array.height(), 1);
    EXPECT_EQ(tray->position().value, Vector3(0, -6.5f, 0));

    // Four blocks, two colours: the last two blocks in walk order get colour 0.
    GameEntity* piece = factory().CreatePiece(Config("piece_square_4"), tray, {2, 0}, {7, 8}, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->id().value, "piece");
    EXPECT_EQ(piece->prefab().name, Constants::ResourceKeys::PIECE_PREFAB);
    EXPECT_EQ(piece->piece().pieceId, "piece_square_4");
    EXPECT_TRUE(piece->isBlock());
    EXPECT_TRUE(piece->canCollide());
    EXPECT_TRUE(piece->canDrag());
    EXPECT_EQ(piece->scale().value, Vector3(0.6f, 0.6f, 0.6f));
    EXPECT_EQ(piece->gridPosition().value, IntVector2(2, 0));
    EXPECT_EQ(piece->parentGrid().value.Get(), tray);
    // Slots of 3.4 with 0.2 between them: the last slot is 3.6 right of the centre.
    EXPECT_THAT(piece->position().value.x, FloatEq(3.6f));
    EXPECT_THAT(piece->position().value.y, FloatEq(0.0f));
    EXPECT_EQ(piece->pieceRotation().value, 0);
    EXPECT_EQ(piece->gridSize().value, IntVector2(2, 2));

    std::vector<int> colours;
    std::vector<IntVector2> cells;
    for (GameEntity* block : BlocksOf(piece)) {
        colours.push_back(block->blockColor().index);
        cells.push_back(block->gridPosition().value);
        EXPECT_EQ(block->parentGrid().value.Get(), piece);
    }
    EXPECT_THAT(cells, ElementsAre(IntVector2(0, 0), IntVector2(0, 1), IntVector2(1, 0), IntVector2(1, 1)));
    // Colours are handed out along the walk: the first two blocks take 7 and 8, and when the list
    // has run out the rest get 0 and no error is logged.
    EXPECT_THAT(colours, ElementsAre(7, 8, 0, 0));
    // The piece is not put into the tray's grid: that is the caller's business.
    EXPECT_FALSE(tray->grid().array(2, 0));
}

// Where the former cells (0, 0), (1, 0) and (2, 0) of the 3 x 1 line (normal, normal, stone)
// end after `rotation` counterclockwise quarter turns.
struct RotationCase {
    // Also takes values above 3, which stand for more than a full turn.
    int rotation;
    IntVector2 size;
    // Entry k is the cell where the block from (k, 0) ends up.
    std::vector<IntVector2> cellOf;
};

// Adds parameters to the fixture above, so each turn runs as a test of its own with freshly loaded
// configuration.
class PieceRotationTest : public EntityServiceTest, public ::testing::WithParamInterface<RotationCase> {};

TEST_P(PieceRotationTest, TheLineTurnsCounterclockwise) {
    const RotationCase& c = GetParam();
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece = factory().CreatePiece(Config("piece_line_3"), tray, {0, 0}, {}, c.rotation);
    ASSERT_NE(piece, nullptr);
    // The number is recorded as it was passed in: 5 stays 5, although the piece lies as it does
    // for 1.
    EXPECT_EQ(piece->pieceRotation().value, c.rotation);
    EXPECT_EQ(piece->gridSize().value, c.size);
    EXPECT_EQ(piece->grid().array.width(), c.size.x());
    EXPECT_EQ(piece->grid().array.height(), c.size.y());
    // The stone at one end makes the line asymmetric. With three equal blocks, rotations 0 and 2
    // would look the same, and so would 1 and 3.
    const char* types[] = {"normal_block", "normal_block", "stone_block"};
    for (std::size_t k = 0; k < 3; ++k) {
        GameEntity* block = piece->grid().array(c.cellOf[k].x(), c.cellOf[k].y()).Get();
        ASSERT_NE(block, nullptr) << k;
        EXPECT_EQ(block->id().value, types[k]) << k;
        EXPECT_EQ(block->gridPosition().value, c.cellOf[k]) << k;
    }
}

// One turn takes (x, y) to (H - 1 - y, x), with H the height before the turn. The stone at (2, 0)
// goes to (0, 2) with H = 1, then to (0, 0) with H = 3. Rotations 4 and 5 have to match 0 and 1.
INSTANTIATE_TEST_SUITE_P(Turns, PieceRotationTest,
                         ::testing::Values(RotationCase{0, {3, 1}, {{0, 0}, {1, 0}, {2, 0}}},
                                           RotationCase{1, {1, 3}, {{0, 0}, {0, 1}, {0, 2}}},
                                           RotationCase{2, {3, 1}, {{2, 0}, {1, 0}, {0, 0}}},
                                           RotationCase{3, {1, 3}, {{0, 2}, {0, 1}, {0, 0}}},
                                           RotationCase{4, {3, 1}, {{0, 0}, {1, 0}, {2, 0}}},
                                           RotationCase{5, {1, 3}, {{0, 0}, {0, 1}, {0, 2}}}),
                         [](const ::testing::TestParamInfo<RotationCase>& info) {
                             // GoogleTest needs parameter names that are unique and made of
                             // letters, digits and underscores.
                             return "rotation_" + std::to_string(info.param.rotation);
                         });

TEST_F(EntityServiceTest, RotateMatrixMovesTheRecordsToTheirNewCells) {
    // An L of width 2 and height 3: (0, 0), (0, 1), (0, 2), (1, 0).
    EntityService::ShapeMatrix old(2, 3);
    // Keeps a second hold on the records that the matrix shares, so the test can follow each one
    // through the turn.
    std::vector<std::shared_ptr<PieceConfigBlock>> records;
    for (const IntVector2& cell : {IntVector2(0, 0), IntVector2(0, 1), IntVector2(0, 2), IntVector2(1, 0)}) {
        records.push_back(std::make_shared<PieceConfigBlock>(PieceConfigBlock{"b", cell, 0}));
        old(cell.x(), cell.y()) = records.back();
    }
    // The turn writes the new position into the shared records. Afterwards they no longer agree
    // with their cells in the old matrix, so only the returned one is to be used.
    const EntityService::ShapeMatrix turned = EntityService::RotateMatrixCounterClockwise(old);
    ASSERT_EQ(turned.width(), 3);
    ASSERT_EQ(turned.height(), 2);
    // (x, y) -> (H - 1 - y, x) with H = 3; the very records moved and carry their new cells.
    const std::vector<IntVector2> expected{{2, 0}, {1, 0}, {0, 0}, {2, 1}};
    for (std::size_t i = 0; i < records.size(); ++i) {
        EXPECT_EQ(records[i]->position, expected[i]) << i;
        // Comparing shared pointers compares identity, so a copy with equal contents would fail.
        EXPECT_EQ(turned(expected[i].x(), expected[i].y()), records[i]) << i;
    }
    // The four records fill four of the six cells. The count shows that the other two stayed empty
    // and that no record was put down twice.
    int occupied = 0;
    for (int x = 0; x < 3; ++x) {
        for (int y = 0; y < 2; ++y) {
            occupied += turned(x, y) ? 1 : 0;
        }
    }
    EXPECT_EQ(occupied, 4);
}

TEST_F(EntityServiceTest, ANegativeRotationIsDrawnFromTheEnginesRangeAndRecorded) {
    GameEntity* tray = factory().CreatePieceTray();
    std::vector<int> drawn;
    for (std::uint32_t seed = 1; seed <= 12; ++seed) {
        // The generator is seeded twice: once to learn the value, and again so that CreatePiece
        // draws the same one. This holds as long as the rotation is the first random number
        // CreatePiece takes; an earlier draw would shift it.
        Engine::Random::InitState(seed);
        const int expected = Engine::Random::Range(0, 4);
        Engine::Random::InitState(seed);
        // The slot can be used twelve times because CreatePiece does not enter the piece in the
        // tray's grid.
        GameEntity* piece = factory().CreatePiece(Config("piece_line_3"), tray, {0, 0}, {}, -1);
        ASSERT_NE(piece, nullptr);
        EXPECT_EQ(piece->pieceRotation().value, expected) << seed;
        // An odd number of quarter turns swaps width and height; an even number keeps them.
        EXPECT_EQ(piece->gridSize().value, expected % 2 == 0 ? IntVector2(3, 1) : IntVector2(1, 3)) << seed;
        drawn.push_back(expected);
    }
    // The seeds reach more than one orientation, so the draw is not a constant.
    std::sort(drawn.begin(), drawn.end());
    // std::unique drops only neighbouring duplicates, hence the sort. The distance from the start
    // is then the number of different rotations.
    EXPECT_GT(std::unique(drawn.begin(), drawn.end()) - drawn.begin(), 1);
}

TEST_F(EntityServiceTest, ABlockParticleIsDestroyedByItsOwnAnimation) {
    GameEntity* particle = factory().CreateBlockParticle({1, 2, 3}, "Prefabs/Spark", 0.75f);
    ASSERT_NE(particle, nullptr);
    EXPECT_EQ(particle->prefab().name, "Prefabs/Spark");
    EXPECT_EQ(particle->position().value, Vector3(1, 2, 3));
    EXPECT_EQ(particle->scale().value, Vector3(1, 1, 1));
    // No board view here: the particle has no parent object.
    EXPECT_FALSE(particle->viewParent().value);

    const auto animations = animation().GetEntities(AnimationMatcher::Animation()).ToVector();
    ASSERT_EQ(animations.size(), 1u);
    const AnimationComponent& a = animations[0]->animation();
    // The animation lives on an entity of its own and points to the particle. With
    // destroyOnComplete set and no callback, the end of the 0.75 given above is also the end of
    // the particle.
    EXPECT_EQ(a.entity.Get(), particle);
    EXPECT_FLOAT_EQ(a.duration, 0.75f);
    EXPECT_FLOAT_EQ(a.currDuration, 0.0f);
    EXPECT_TRUE(a.destroyOnComplete);
    EXPECT_FALSE(a.onComplete);
    EXPECT_EQ(a.branch, "default");
    EXPECT_EQ(animations[0]->componentCount(), 1);
}

// A cell outside the parent's grid is a configuration error: logged with the config id and the
// cell, and nothing is made for it.
TEST_F(EntityServiceTest, ABlockOutsideItsGridIsLoggedAndNotMade) {
    GameEntity* board = factory().CreateBoard({10, 10}, nullptr);
    const int before = game().count();
    // A copy and not a reference, since a reference would show the same array on both sides of the
    // comparison at the end.
    const Array2D<GameEntityRef> cells = board->grid().array;

    // One cell beyond each side of the board. Valid indices run from 0 to 9, so 10 is the first
    // one outside, and the negative cells cover the lower bound of both axes.
    const std::vector<std::pair<IntVector2, const char*>> cases{
        {{10, 0}, "(10, 0)"}, {{0, 10}, "(0, 10)"}, {{-1, 3}, "(-1, 3)"}, {{4, -1}, "(4, -1)"}};
    for (const auto& [cell, text] : cases) {
        capture->Sink().Clear();
        EXPECT_EQ(factory().CreateBlock(board, "normal_block", cell, 1), nullptr) << text;
        // Exactly one line, holding both the config id and the cell.
        EXPECT_THAT(Errors(), ElementsAre(AllOf(HasSubstr("normal_block"), HasSubstr(text))));
    }
    // The context has as many entities as before, so a rejected block leaves no half-built entity
    // behind.
    EXPECT_EQ(game().count(), before);
    EXPECT_EQ(board->grid().array, cells);
}

TEST_F(EntityServiceTest, AShapeEntryOutsideThePieceSizeIsLoggedAndSkipped) {
    // Adds to the configuration loaded in SetUp, which still supplies the tray and the block type.
    BoardTestSupport::LoadConfig(R"({
        "piece_bad": {"PieceConfig": {"size": {"x": 2, "y": 1}, "blocks": [
            {"type": "normal_block", "position": {"x": 0, "y": 0}},
            {"type": "normal_block", "position": {"x": 2, "y": 0}},
            {"type": "normal_block", "position": {"x": 1, "y": 0}}]}}
    })");
    GameEntity* tray = factory().CreatePieceTray();
    GameEntity* piece = factory().CreatePiece(Config("piece_bad"), tray, {0, 0}, {4, 5, 6}, 1);
    ASSERT_NE(piece, nullptr);
    EXPECT_THAT(Errors(), ElementsAre(AllOf(HasSubstr("piece_bad"), HasSubstr("(2, 0)"))));
    // The two cells inside the shape are built and turned.
    EXPECT_EQ(piece->gridSize().value, IntVector2(1, 2));
    const std::vector<GameEntity*> blocks = BlocksOf(piece);
    ASSERT_EQ(blocks.size(), 2u);
    // With a height of 1 before the turn, (0, 0) goes to (0, 0) and (1, 0) goes to (0, 1).
    EXPECT_EQ(blocks[0]->gridPosition().value, IntVector2(0, 0));
    EXPECT_EQ(blocks[1]->gridPosition().value, IntVector2(0, 1));
    EXPECT_EQ(blocks[0]->blockColor().index, 4);
    // The entry outside the shape uses up no colour: (1, 0) is third in the list, yet it takes the
    // second colour, 5, and 6 is left over.
    EXPECT_EQ(blocks[1]->blockColor().index, 5);
}

// An unknown config id (logged by the lookup) gives no entity, and the callers inside the
// factory skip that element.
TEST_F(EntityServiceTest, AnUnknownConfigGivesNoEntityAndIsSkipped) {
    GameEntity* board = factory().CreateBoard({3, 3}, nullptr);
    int before = game().count();

    capture->Sink().Clear();
    EXPECT_EQ(factory().CreateBlock(board, "glass_block", {1, 1}, 0), nullptr);
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("glass_block")));
    // The cell is left empty as well, so a failed call does not disturb the parent.
    EXPECT_FALSE(board->grid().array(1, 1));
    EXPECT_EQ(game().count(), before);

    // A tile template that does not exist leaves its cell without a tile; the others are built.
    capture->Sink().Clear();
    const std::vector<PieceConfigBlock> tiles{{"missing_tile", {1, 2}, 0}};
    GameEntity* second = factory().CreateBoard({3, 3}, &tiles);
    ASSERT_NE(second, nullptr);
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("missing_tile")));
    EXPECT_FALSE(second->bePlaced().tiles(1, 2));
    EXPECT_TRUE(second->bePlaced().tiles(1, 1));
    // The second board itself and eight of its nine tiles.
    EXPECT_EQ(game().count(), before + 1 + 8);

    // A piece whose block type is unknown keeps its other blocks, coloured as if all were there.
    BoardTestSupport::LoadConfig(R"({
        "piece_odd": {"PieceConfig": {"size": {"x": 3, "y": 1}, "blocks": [
            {"type": "normal_block", "position": {"x": 0, "y": 0}},
            {"type": "glass_block", "position": {"x": 1, "y": 0}},
            {"type": "normal_block", "position": {"x": 2, "y": 0}}]}}
    })");
    GameEntity* tray = factory().CreatePieceTray();
    capture->Sink().Clear();
    GameEntity* piece = factory().CreatePiece(Config("piece_odd"), tray, {0, 0}, {1, 2, 3}, 0);
    ASSERT_NE(piece, nullptr);
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("glass_block")));
    EXPECT_FALSE(piece->grid().array(1, 0));
    EXPECT_EQ(piece->grid().array(0, 0)->blockColor().index, 1);
    // The unknown block lies inside the shape, so it does use up its colour, 2, and the last block
    // gets 3. An entry outside the piece size, by contrast, is dropped before colours are handed
    // out.
    EXPECT_EQ(piece->grid().array(2, 0)->blockColor().index, 3);

    // No piece config at all: no piece.
    before = game().count();
    // The result of a failed config lookup can be passed straight on: null gives null and leaves
    // the context as it was.
    EXPECT_EQ(factory().CreatePiece(nullptr, tray, {1, 0}, {}, 0), nullptr);
    EXPECT_EQ(game().count(), before);
}

TEST_F(EntityServiceTest, WithoutItsGridConfigurationAGridEntityIsNotMade) {
    // Fresh contexts with only the block types: no "board", "pieceTray" or "piece" layout.
    Contexts::sharedInstance(nullptr);
    // The service was initialised with the contexts that have just been dropped, so it is given
    // the new ones before anything is made through it.
    EntityService::singleton().Initialize(Contexts::sharedInstance());
    BoardTestSupport::LoadConfig(R"({
        "normal_tile": {"Prefab": {"name": "Prefabs/Tile"}},
        "normal_block": {"Breakable": {}, "Health": {"value": 1}, "Prefab": {"name": "Prefabs/Block"}},
        "piece_1": {"PieceConfig": {"size": {"x": 1, "y": 1}, "blocks": [{"type": "normal_block", "position": {"x": 0, "y": 0}}]}}
    })");
    capture->Sink().Clear();
    EXPECT_EQ(factory().CreateBoard({10, 10}, nullptr), nullptr);
    EXPECT_EQ(factory().CreatePieceTray(), nullptr);
    // The layout has to be found before an entity stays in the context; otherwise a board or tray
    // without a position would be left over.
    EXPECT_EQ(game().count(), 0);
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("board"), HasSubstr("pieceTray")));

    // A tray made by hand, still without a "piece" layout for the blocks.
    BoardTestSupport::LoadConfig(R"({
        "pieceTray": {"GridConfig": {"tileSize": {"x": 3.4, "y": 3.4}, "origin": {"x": 0, "y": -6.5}, "spacing": 0.2}}
    })");
    GameEntity* tray = factory().CreatePieceTray();
    ASSERT_NE(tray, nullptr);
    capture->Sink().Clear();
    // The tray's layout places the piece, but the blocks inside it need the "piece" layout.
    // Without that the whole piece is given up, unlike a single unknown block, which is just
    // skipped.
    EXPECT_EQ(factory().CreatePiece(Config("piece_1"), tray, {0, 0}, {}, 0), nullptr);
    EXPECT_THAT(Errors(), ElementsAre(HasSubstr("piece")));
    // The one entity is the tray; neither the piece nor its block remains.
    EXPECT_EQ(game().count(), 1);
}

}  // namespace
