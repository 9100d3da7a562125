#pragma once

#include <cstddef>
#include <vector>

#include "game/model/Config/ConfigComponents.h"
#include "game/model/Records/Array2D.h"
#include "game/model/Records/IntVector2.h"
#include "game/model/Records/Vector2.h"
#include "game/model/Records/Vector3.h"

// The arithmetic of grids: where a cell lies relative to its grid, bounds, edge neighbours and
// the breadth-first search for a connected group of cells. Grids are indexed [x, y]: x grows to
// the right, y upward, (0, 0) is the bottom-left cell.
class GridUtils {
public:
    // (spacing + tileSize.x) * size.x - spacing.
    static float GetBoardWidth(const IntVector2& size, const GridConfigComponent& config);
    // (spacing + tileSize.y) * size.y - spacing.
    static float GetBoardHeight(const IntVector2& size, const GridConfigComponent& config);

    // The centre of the cell relative to the centre of a grid of `size` cells (z = 0).
    static Vector3 GetLocalGridPosition(const IntVector2& size, const GridConfigComponent& config,
                                        const IntVector2& position);
    // The local position with origin.x added to x and origin.y taken from y.
    static Vector3 GetWorldGridPosition(const IntVector2& size, const GridConfigComponent& config,
                                        const IntVector2& position);

    // (tileSize.x / 2 * (p.x - p.y), tileSize.y / 2 * (p.x + p.y)).
    static Vector2 GetIsometricPosition(const Vector2& tileSize, const Vector2& position);
    // The inverse of GetIsometricPosition.
    static Vector2 IsometricToGridPosition(const Vector2& tileSize, const Vector2& position);

    // Whether 0 <= v.x < bounds.x and 0 <= v.y < bounds.y.
    static bool IsInBounds(const IntVector2& bounds, const IntVector2& v) {
        return v.x() >= 0 && v.y() >= 0 && v.x() < bounds.x() && v.y() < bounds.y();
    }

    // The neighbours of the cell that lie inside the grid, column by column from the left and
    // bottom up within a column: without diagonals (x - 1, y), (x, y - 1), (x, y + 1), (x + 1, y).
    template <class T>
    static std::vector<IntVector2> GetAdjacentCells(const Array2D<T>& grid, const IntVector2& cell,
                                                    bool diagonal) {
        std::vector<IntVector2> cells;
        ForEachAdjacentCell(grid.width(), grid.height(), cell, diagonal,
                            [&cells](const IntVector2& n) { cells.push_back(n); });
        return cells;
    }

    // The breadth-first fill from start: start first, then each cell in the order it was reached.
    // A neighbour n of the cell c being expanded joins when it is not in the result yet and
    // condition(grid[c], grid[n]) holds; the condition is asked about the cell being expanded, not
    // the start, and also sees empty cells. It must not depend on how often it is asked.
    template <class T, class Condition>
    static std::vector<IntVector2> SearchMatch(const Array2D<T>& grid, const IntVector2& startPosition,
                                               Condition&& condition, bool diagonal) {
        const int width = grid.width();
        const int height = grid.height();
        std::vector<IntVector2> result;
        result.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) + 1);
        result.push_back(startPosition);
        // Every cell queued is also in the result, so "in the result or in the queue" is "seen";
        // the result doubles as the queue, read from `next`.
        std::vector<unsigned char> seen(static_cast<std::size_t>(width) * static_cast<std::size_t>(height),
                                        0);
        auto mark = [&seen, height](const IntVector2& c) {
            seen[static_cast<std::size_t>(c.x()) * static_cast<std::size_t>(height) +
                 static_cast<std::size_t>(c.y())] = 1;
        };
        auto isSeen = [&seen, height](const IntVector2& c) {
            return seen[static_cast<std::size_t>(c.x()) * static_cast<std::size_t>(height) +
                        static_cast<std::size_t>(c.y())] != 0;
        };
        if (IsInBounds({width, height}, startPosition)) {
            mark(startPosition);
        }
        for (std::size_t next = 0; next < result.size(); ++next) {
            const IntVector2 current = result[next];
            const T& here = grid(current.x(), current.y());
            ForEachAdjacentCell(width, height, current, diagonal, [&](const IntVector2& n) {
                // The condition is a predicate: a cell already in the group need not be asked about.
                if (!isSeen(n) && condition(here, grid(n.x(), n.y()))) {
                    mark(n);
                    result.push_back(n);
                }
            });
        }
        return result;
    }

private:
    // The neighbours in column order: i from x - 1 to x + 1, within it j from y - 1 to y + 1,
    // without the cell itself and, without diagonals, only those that share an edge with it.
    template <class Visit>
    static void ForEachAdjacentCell(int width, int height, const IntVector2& cell, bool diagonal,
                                    Visit&& visit) {
        const int x = cell.x();
        const int y = cell.y();
        auto offer = [&](int i, int j) {
            if (i >= 0 && j >= 0 && i < width && j < height) {
                visit(IntVector2(i, j));
            }
        };
        if (!diagonal) {
            offer(x - 1, y);
            offer(x, y - 1);
            offer(x, y + 1);
            offer(x + 1, y);
            return;
        }
        for (int i = x - 1; i <= x + 1; ++i) {
            for (int j = y - 1; j <= y + 1; ++j) {
                if (i != x || j != y) {
                    offer(i, j);
                }
            }
        }
    }
};
