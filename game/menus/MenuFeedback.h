#pragma once

#include <string>

namespace Corvane::MenuSystem {

class Menu;

// The steps every menu button is made of, each a no-op when its service is not registered: a
// sound effect at volume 1 and pitch 1, a light haptic (nothing while haptics are off), and the
// "ui" analytics event naming the action and the menu's class name as the screen. The switches the
// menus flip live in the audio and haptic services.
class MenuFeedback {
public:
    static void Sound(const char* effect);
    static void Haptic();
    static void UiEvent(const std::string& type, const Menu& menu);

    // The sound-effects switch: whether effects are muted now; Mute sets it.
    static bool IsEffectsMuted();
    static void MuteEffects(bool muted);
    // The haptics switch: whether haptics are off now; Toggle flips it.
    static bool IsHapticsDisabled();
    static void ToggleHaptics();
};

}  // namespace Corvane::MenuSystem
