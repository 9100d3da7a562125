#pragma once

#include <string>

#include "engine/Math/Color.h"

namespace Engine::Sdl {

// A stretch of a label's text drawn in one colour, underlined or not. A rich label hands its text
// to the painter as runs, in reading order; a plain label is one run in the label's colour.
struct TextRun {
    std::string text;
    Color color = Color::white();
    bool underline = false;
};

}  // namespace Engine::Sdl
