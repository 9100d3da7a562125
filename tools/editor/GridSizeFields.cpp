/*
 * Turns the texts of two fields into a grid size, or into nothing at the first step that fails.
 * The width is parsed before the height and the range is checked last, so a bad width ends the
 * read before the height is looked at.
 */
#include "tools/editor/GridSizeFields.h"

#include <algorithm>
#include <string>

#include "base/Text.h"
#include "engine/Debug.h"
#include "tools/editor/Grid/GridEditor.h"

namespace Corvane::Tessara::LevelEditor {

namespace {

std::optional<int> ReadSide(std::string_view text, const char* what) {
    const std::optional<long long> value = Base::ParseInt64(text);
    if (!value) {
        Engine::Debug::LogWarning("The grid's " + std::string(what) + " \"" + std::string(text) +
                                  "\" is not a whole number: no grid is made");
        return std::nullopt;
    }
    // Out of the int range counts as too large: the size check below refuses it.
    constexpr long long kBeyond = Grid::GridEditor::kMaxGridSide + 1;
    // With a limit of 64, 4294967306 becomes 65 and is refused; cast straight to a 32-bit int it
    // would turn into 10, an accepted side.
    return static_cast<int>(std::clamp(*value, -kBeyond, kBeyond));
}

}  // namespace

std::optional<IntVector2> GridSizeFields::Read(std::string_view widthText, std::string_view heightText) {
    const std::optional<int> x = ReadSide(widthText, "width");
    if (!x) {
        return std::nullopt;
    }
    const std::optional<int> y = ReadSide(heightText, "height");
    if (!y) {
        return std::nullopt;
    }
    const IntVector2 size(*x, *y);
    if (!Grid::GridEditor::AcceptsGridSize(size)) {
        return std::nullopt;
    }
    return size;
}

}  // namespace Corvane::Tessara::LevelEditor
