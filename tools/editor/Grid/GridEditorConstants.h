#pragma once

namespace Corvane::Tessara::LevelEditor::Grid {

// The templates and tool names of the grid editor.
struct GridEditorConstants {
    // One cell of a grid: a Tile with a 2D collider.
    static constexpr const char* TILE_RESOURCE = "LevelEditor/Grid/Tile";
    // An element placed on a cell.
    static constexpr const char* BLOCK_RESOURCE = "LevelEditor/Grid/Block";
    // The palette view.
    static constexpr const char* VIEW_RESOURCE = "LevelEditor/Grid/View";
    static constexpr const char* TOOL__ADD = "Add";
    static constexpr const char* TOOL__REMOVE = "Remove";
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
