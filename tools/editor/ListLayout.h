#pragma once

#include "engine/Behaviour.h"
#include "engine/Math/Vector2.h"

namespace Corvane::Tessara::LevelEditor {

// Lays out the active children of its object (rows of a list) in cells of cellSize, left to right
// in `columns` columns, then top down, from the object's upper-left corner, every frame. Each
// child keeps its own size; its pivot is placed at the cell's upper-left corner.
class ListLayout final : public Engine::Behaviour {
public:
    Engine::Vector2 cellSize{100.0f, 100.0f};
    int columns = 1;

    // Places the children now.
    void Arrange();

protected:
    void Update() override { Arrange(); }
};

}  // namespace Corvane::Tessara::LevelEditor
