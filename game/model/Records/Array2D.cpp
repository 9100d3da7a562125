/*
 * Builds the message and throws out of line, so the Array2D template needs no string or exception
 * headers.
 */
#include "game/model/Records/Array2D.h"

#include <stdexcept>
#include <string>

void ThrowCellOutsideArray(int x, int y, int width, int height) {
    throw std::out_of_range("Cell [" + std::to_string(x) + ", " + std::to_string(y) +
                            "] is outside the array of " + std::to_string(width) + " x " +
                            std::to_string(height) + "!");
}
