#include "tools/editor/Grid/GridTemplates.h"

namespace Corvane::Tessara::LevelEditor::Grid {

void GridTemplates::Register() {}

}  // namespace Corvane::Tessara::LevelEditor::Grid
