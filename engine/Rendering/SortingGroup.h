#pragma once

#include "engine/Behaviour.h"

namespace Engine {

// Draws its object's subtree as one unit at its own order: everything below it sorts by the
// group first (see DrawOrder), so a group with a higher order covers every renderer of a lower one.
class SortingGroup final : public Behaviour {
public:
    int sortingOrder() const { return sortingOrder_; }
    void sortingOrder(int value) { sortingOrder_ = value; }

private:
    int sortingOrder_ = 0;
};

}  // namespace Engine
