#pragma once

#include <string>
#include <vector>

#include "engine/Math/Color.h"

// One block colour of a theme: the colour and the name the colour-removal offer shows.
struct ColorData {
    Engine::Color color;
    std::string colorText;
};

// A theme's look, read from the resource "Themes/" + theme id: a JSON object whose colours are
// hexadecimal texts (RRGGBB or RRGGBBAA) and whose icon is a sprite name.
//
//     {"icon": "ThemeIcons/Dark", "backgroundColor": "17181CFF", "popupBackgroundColor": "000000CC",
//      "tileColor": "2C2E35FF", "pieceColors": [{"color": "FF6369FF", "colorText": "Red"}, ...]}
struct ThemeData {
    // The sprite the theme buttons show for this theme.
    std::string icon;
    // The camera's background.
    Engine::Color backgroundColor;
    Engine::Color popupBackgroundColor;
    Engine::Color tileColor;
    // One per block colour index.
    std::vector<ColorData> pieceColors;
};
