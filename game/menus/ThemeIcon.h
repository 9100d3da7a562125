#pragma once

#include <memory>
#include <string>

namespace Engine {
class Image;
class Sprite;
}  // namespace Engine

// The theme buttons' picture: the icon of the theme a press switches to.
class ThemeIcon {
public:
    // The image shows the icon of PlayerUtils::GetNextTheme(); nothing while the player has no
    // theme yet, without the theme data service or without the icon's sprite.
    static void ShowNextTheme(Engine::Image* image);
    // The sprite of the theme's icon, or null.
    static std::shared_ptr<const Engine::Sprite> IconOf(const std::string& themeId);
};
