#pragma once

#include <optional>
#include <string_view>

#include "game/model/Records/IntVector2.h"

namespace Corvane::Tessara::LevelEditor {

// The size of a new grid as the editor's menus read it from their width and height fields.
class GridSizeFields {
public:
    // Both texts as whole numbers from 0 to 64 (GridEditor::AcceptsGridSize); otherwise nothing,
    // with a warning (a text that is not a whole number, or a size out of that range).
    static std::optional<IntVector2> Read(std::string_view widthText, std::string_view heightText);
};

}  // namespace Corvane::Tessara::LevelEditor
