#pragma once

#include <memory>
#include <string>

class IThemeListener;
struct ThemeData;

namespace Corvane::MenuSystem {

class Menu;

// What the popups' buttons give besides their action, and the theme lookups of their tints. Each
// service call is skipped while its service is not registered.
class PopupFeedback {
public:
    // The sound effect at volume 1 and pitch 1.
    static void Sound(const char* id);
    // A light haptic (nothing while haptics are switched off).
    static void Haptic();
    // The "ui" analytics event of the action, with the menu's class name as its screen.
    static void UIEvent(const std::string& type, const Menu& menu);

    // The theme of the player's current theme; null without the theme data service.
    static std::shared_ptr<const ThemeData> CurrentTheme();
    // The theme of that id (the light theme when it cannot be read); null without the service.
    static std::shared_ptr<const ThemeData> Theme(const std::string& id);
    // Registers the listener for theme events on a new, empty player entity; the registration
    // is never removed.
    static void ListenToTheme(IThemeListener* listener);
};

}  // namespace Corvane::MenuSystem
