#pragma once

#include "engine/Behaviour.h"
#include "game/model/Records/IntVector2.h"

namespace Corvane::Tessara::LevelEditor::Grid {

// On every cell object of a grid: the cell that the object stands for.
class Tile final : public Engine::Behaviour {
public:
    IntVector2 position() const { return position_; }
    void position(IntVector2 value) { position_ = value; }

private:
    IntVector2 position_;
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
