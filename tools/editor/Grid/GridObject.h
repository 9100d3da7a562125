#pragma once

#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "game/model/Records/IntVector2.h"

namespace Corvane::Tessara::LevelEditor::Grid {

// The content of one filled cell of a grid.
struct GridObject {
    IntVector2 position;                          // the cell
    std::string id;                               // the element's id
    Engine::Ref<Engine::GameObject> sceneObject;  // the object that shows it (none in a list to load)
    int color = 0;                                // the colour index written to the configuration
};

}  // namespace Corvane::Tessara::LevelEditor::Grid
