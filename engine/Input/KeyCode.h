#pragma once

#include <cstdint>

namespace Engine {

// The keys the keyboard input knows, by their meaning on a US layout (a back end maps its own key
// codes onto these; a key it cannot map is not reported).
// clang-format off
enum class KeyCode : std::uint8_t {
    None,
    A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
    Alpha0, Alpha1, Alpha2, Alpha3, Alpha4, Alpha5, Alpha6, Alpha7, Alpha8, Alpha9,
    F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
    Escape,
    BackQuote,
    Return,
    Space,
    Tab,
    Backspace,
    LeftAlt,
    RightAlt,
    LeftShift,
    RightShift,
    LeftControl,
    RightControl,
    Count  // not a key: the number of codes
};
// clang-format on

enum class KeyPhase : std::uint8_t { Down, Up };

// One raw key event from an input source (the window's keyboard, a test script): a key going down
// or coming up. Auto-repeats of a held key are not events.
struct KeyEvent {
    KeyPhase phase = KeyPhase::Down;
    KeyCode key = KeyCode::None;
};

}  // namespace Engine
