#pragma once

#include <cstddef>
#include <vector>

// Raises std::out_of_range for a cell outside an array of the given size.
[[noreturn]] void ThrowCellOutsideArray(int x, int y, int width, int height);

// A two-dimensional array indexed [x, y], as the grids of the board, the tray and the pieces
// hold their cells. Cells start at their type's zero value (no entity, for entity cells).
template <class T>
class Array2D {
public:
    Array2D() = default;
    Array2D(int width, int height)
        : width_(width < 0 ? 0 : width),
          height_(height < 0 ? 0 : height),
          cells_(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_)) {}

    // The length of the first (x) or second (y) dimension.
    int GetLength(int dimension) const { return dimension == 0 ? width_ : height_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Fails with std::out_of_range outside the array.
    T& operator()(int x, int y) { return cells_[At(x, y)]; }
    const T& operator()(int x, int y) const { return cells_[At(x, y)]; }

    friend bool operator==(const Array2D&, const Array2D&) = default;

private:
    std::size_t At(int x, int y) const {
        if (x < 0 || y < 0 || x >= width_ || y >= height_) {
            ThrowCellOutsideArray(x, y, width_, height_);
        }
        return static_cast<std::size_t>(x) * static_cast<std::size_t>(height_) + static_cast<std::size_t>(y);
    }

    int width_ = 0;
    int height_ = 0;
    std::vector<T> cells_;
};
