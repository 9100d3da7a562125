#pragma once

#include <string>

namespace Corvane::Tessara::LevelEditor::Grid {

// One entry of a grid editor's palette.
struct Element {
    std::string category;  // "Blocks" or "Tiles"
    std::string id;        // the configuration id, unique within one grid editor
    std::string visual;    // the sprite path ("<loader>@<name>")
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
