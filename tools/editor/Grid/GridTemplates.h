#pragma once

namespace Corvane::Tessara::LevelEditor::Grid {

// The grid editor's templates, built on the engine's UI toolkit: the cell (a Tile with a box
// collider), the placed element (a sprite that no ray catches), the palette view and the rows of
// its two lists.
class GridTemplates {
public:
    static constexpr const char* CategoryRow = "LevelEditor/Grid/CategoryRow";
    static constexpr const char* ElementRow = "LevelEditor/Grid/ElementRow";

    // Registers the cell, element and view templates and the two row templates (again replaces them).
    static void Register();
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
