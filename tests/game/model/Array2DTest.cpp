/*
 * Checks a grid addressed by x and y: its lengths, its empty start and the throw outside its
 * edges.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "game/model/Records/Array2D.h"

namespace {

TEST(Array2DTest, CellsByXAndYStartEmpty) {
    int a = 1, b = 2;
    Array2D<int*> grid(3, 2);
    EXPECT_EQ(grid.GetLength(0), 3);
    EXPECT_EQ(grid.GetLength(1), 2);
    EXPECT_EQ(grid(2, 1), nullptr);
    grid(2, 1) = &a;
    grid(1, 0) = &b;
    EXPECT_EQ(grid(2, 1), &a);
    EXPECT_EQ(grid(1, 0), &b);
    EXPECT_EQ(grid(0, 1), nullptr);
    EXPECT_EQ(grid(1, 1), nullptr);
    EXPECT_EQ(Array2D<int*>().GetLength(0), 0);
}

TEST(Array2DTest, CellsOutsideTheArrayFail) {
    Array2D<int> grid(3, 2);
    EXPECT_THROW(grid(3, 0), std::out_of_range);
    // Each index needs its own check: as a flat offset, 0 * 2 + 2 = 2 would still fall among the
    // six cells.
    EXPECT_THROW(grid(0, 2), std::out_of_range);
    EXPECT_THROW(grid(-1, 0), std::out_of_range);
    EXPECT_THROW(Array2D<int>()(0, 0), std::out_of_range);
}

}  // namespace
