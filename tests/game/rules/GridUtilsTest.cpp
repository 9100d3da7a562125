#include "game/rules/GridUtils.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/game/rules/BoardTestSupport.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::FloatNear;

GridConfigComponent Layout(float tile, float spacing, float originX = 0, float originY = 0) {
    GridConfigComponent config;
    config.tileSize = {tile, tile};
    config.origin = {originX, originY};
    config.spacing = spacing;
    return config;
}

struct AdjacencyCase {
    std::string name;
    IntVector2 cell;
    bool diagonal;
    std::vector<IntVector2> expected;
};

class AdjacencyTest : public ::testing::TestWithParam<AdjacencyCase> {};

// On a 4 x 3 grid: column by column from the left, bottom up within a column, inside the grid only.
TEST_P(AdjacencyTest, NeighboursComeInColumnOrderInsideTheGrid) {
    const Array2D<int> grid(4, 3);
    EXPECT_THAT(GridUtils::GetAdjacentCells(grid, GetParam().cell, GetParam().diagonal),
                ElementsAreArray(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Cells, AdjacencyTest,
    ::testing::Values(AdjacencyCase{"inner_edges", {1, 1}, false, {{0, 1}, {1, 0}, {1, 2}, {2, 1}}},
                      AdjacencyCase{"inner_all",
                                    {1, 1},
                                    true,
                                    {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 2}, {2, 0}, {2, 1}, {2, 2}}},
                      AdjacencyCase{"bottom_left_edges", {0, 0}, false, {{0, 1}, {1, 0}}},
                      AdjacencyCase{"bottom_left_all", {0, 0}, true, {{0, 1}, {1, 0}, {1, 1}}},
                      AdjacencyCase{"top_right_edges", {3, 2}, false, {{2, 2}, {3, 1}}},
                      AdjacencyCase{"top_right_all", {3, 2}, true, {{2, 1}, {2, 2}, {3, 1}}},
                      AdjacencyCase{"right_edge_all", {3, 1}, true, {{2, 0}, {2, 1}, {2, 2}, {3, 0}, {3, 2}}},
                      // A cell outside the grid still has the neighbours that lie inside it.
                      AdjacencyCase{"outside_edges", {4, 1}, false, {{3, 1}}}),
    [](const ::testing::TestParamInfo<AdjacencyCase>& info) { return info.param.name; });

TEST(GridUtilsTest, IsInBoundsKeepsBothCoordinatesInsideTheSize) {
    const IntVector2 bounds(3, 2);
    EXPECT_TRUE(GridUtils::IsInBounds(bounds, {0, 0}));
    EXPECT_TRUE(GridUtils::IsInBounds(bounds, {2, 1}));
    EXPECT_FALSE(GridUtils::IsInBounds(bounds, {3, 1}));
    EXPECT_FALSE(GridUtils::IsInBounds(bounds, {2, 2}));
    EXPECT_FALSE(GridUtils::IsInBounds(bounds, {-1, 0}));
    EXPECT_FALSE(GridUtils::IsInBounds(bounds, {0, -1}));
    EXPECT_FALSE(GridUtils::IsInBounds({0, 0}, {0, 0}));
}

// Colours on a 4 x 3 grid, 0 for an empty cell (x across, y up):
//   y=2: 1 1 0 2
//   y=1: 1 0 0 2
//   y=0: 1 1 1 2
Array2D<int> ColourGrid() {
    Array2D<int> grid(4, 3);
    const int rows[3][4] = {{1, 1, 1, 2}, {1, 0, 0, 2}, {1, 1, 0, 2}};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            grid(x, y) = rows[y][x];
        }
    }
    return grid;
}

TEST(GridUtilsTest, SearchMatchFillsTheGroupInTheOrderItIsReached) {
    const Array2D<int> grid = ColourGrid();
    auto sameColour = [](int a, int b) { return a != 0 && a == b; };
    EXPECT_THAT(GridUtils::SearchMatch(grid, {0, 0}, sameColour, false),
                ElementsAre(IntVector2(0, 0), IntVector2(0, 1), IntVector2(1, 0), IntVector2(0, 2),
                            IntVector2(2, 0), IntVector2(1, 2)));
    EXPECT_THAT(GridUtils::SearchMatch(grid, {3, 1}, sameColour, false),
                ElementsAre(IntVector2(3, 1), IntVector2(3, 0), IntVector2(3, 2)));
    // With diagonals the neighbours of each cell come column by column, corners included.
    EXPECT_THAT(GridUtils::SearchMatch(grid, {2, 0}, sameColour, true),
                ElementsAre(IntVector2(2, 0), IntVector2(1, 0), IntVector2(0, 0), IntVector2(0, 1),
                            IntVector2(0, 2), IntVector2(1, 2)));
}

TEST(GridUtilsTest, SearchMatchHandsEmptyCellsToTheCondition) {
    const Array2D<int> grid = ColourGrid();
    auto rejectsEmpty = [](int a, int b) { return a != 0 && a == b; };
    // An empty start whose condition rejects empty cells is a group of one.
    EXPECT_THAT(GridUtils::SearchMatch(grid, {1, 1}, rejectsEmpty, false), ElementsAre(IntVector2(1, 1)));
    // A condition that joins empty cells fills the empty region.
    auto bothEmpty = [](int a, int b) { return a == 0 && b == 0; };
    EXPECT_THAT(GridUtils::SearchMatch(grid, {1, 1}, bothEmpty, false),
                ElementsAre(IntVector2(1, 1), IntVector2(2, 1), IntVector2(2, 2)));
    // Empty cells reach the condition as none.
    Array2D<std::optional<int>> holes(2, 1);
    holes(0, 0) = 3;
    std::vector<bool> seenEmpty;
    (void)GridUtils::SearchMatch(
        holes, {0, 0},
        [&seenEmpty](const std::optional<int>&, const std::optional<int>& b) {
            seenEmpty.push_back(!b.has_value());
            return false;
        },
        false);
    EXPECT_THAT(seenEmpty, ElementsAre(true));
}

TEST(GridUtilsTest, SearchMatchComparesTheExpandedCellNotTheStart) {
    // A ramp 1 2 3 4 along x: each step differs by one from the cell before it.
    Array2D<int> ramp(4, 1);
    for (int x = 0; x < 4; ++x) {
        ramp(x, 0) = x + 1;
    }
    auto nextStep = [](int a, int b) { return b == a + 1; };
    EXPECT_THAT(GridUtils::SearchMatch(ramp, {0, 0}, nextStep, false),
                ElementsAre(IntVector2(0, 0), IntVector2(1, 0), IntVector2(2, 0), IntVector2(3, 0)));
    // A condition that is never true gives only the start.
    EXPECT_THAT(GridUtils::SearchMatch(
                    ramp, {2, 0}, [](int, int) { return false; }, true),
                ElementsAre(IntVector2(2, 0)));
    // Every cell appears once even when the condition always holds.
    const Array2D<int> open(3, 3);
    EXPECT_EQ(GridUtils::SearchMatch(
                  open, {1, 1}, [](int, int) { return true; }, true)
                  .size(),
              9u);
}

TEST(GridUtilsTest, LocalPositionsAreCentredOnTheGrid) {
    const GridConfigComponent board = Layout(1.0f, 0.05f, 0.0f, 2.0f);
    EXPECT_FLOAT_EQ(GridUtils::GetBoardWidth({10, 10}, board), 10.45f);
    EXPECT_FLOAT_EQ(GridUtils::GetBoardHeight({10, 4}, board), 4.15f);
    const Vector3 corner = GridUtils::GetLocalGridPosition({10, 10}, board, {0, 0});
    EXPECT_FLOAT_EQ(corner.x, -4.725f);
    EXPECT_FLOAT_EQ(corner.y, -4.725f);
    EXPECT_FLOAT_EQ(corner.z, 0.0f);
    const Vector3 far = GridUtils::GetLocalGridPosition({10, 10}, board, {9, 9});
    EXPECT_FLOAT_EQ(far.x, 4.725f);
    EXPECT_FLOAT_EQ(far.y, 4.725f);
    // A non-square grid: x and y use their own lengths.
    const Vector3 wide = GridUtils::GetLocalGridPosition({3, 1}, Layout(3.4f, 0.2f), {0, 0});
    EXPECT_THAT(wide.x, FloatNear(-3.6f, 1e-5f));
    EXPECT_THAT(wide.y, FloatNear(0.0f, 1e-6f));
    // World positions add the origin's x and take its y away.
    const Vector3 world = GridUtils::GetWorldGridPosition({10, 10}, board, {0, 0});
    EXPECT_FLOAT_EQ(world.x, -4.725f);
    EXPECT_FLOAT_EQ(world.y, -6.725f);
}

TEST(GridUtilsTest, IsometricPositionsConvertBothWays) {
    const Vector2 tile(2.0f, 1.0f);
    const Vector2 iso = GridUtils::GetIsometricPosition(tile, {3.0f, 1.0f});
    EXPECT_FLOAT_EQ(iso.x, 2.0f);
    EXPECT_FLOAT_EQ(iso.y, 2.0f);
    const Vector2 back = GridUtils::IsometricToGridPosition(tile, iso);
    EXPECT_FLOAT_EQ(back.x, 3.0f);
    EXPECT_FLOAT_EQ(back.y, 1.0f);
}

}  // namespace
