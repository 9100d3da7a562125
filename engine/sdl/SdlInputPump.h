#pragma once

#include <SDL.h>

#include <bitset>
#include <vector>

#include "engine/Backend/InputPump.h"
#include "engine/Input/KeyCode.h"
#include "engine/Math/Vector2.h"
#include "engine/sdl/SdlSubsystem.h"

namespace Engine::Sdl {

// Reads SDL's event queue once per frame and hands what it means to the input sink:
//   - the left mouse button is finger 0: down, moves while held, up; other buttons are ignored,
//     and so are mouse events SDL makes up from touches;
//   - each touch-screen finger is a finger of its own, numbered from 1 (the lowest number free
//     when it goes down); touch events SDL makes up from the mouse are ignored;
//   - positions are screen pixels with y up: a mouse on the pixel in column x, row y (from the
//     top) is at (x + 0.5, height - y - 0.5), the pixel's centre; a touch at the fraction (u, v)
//     of the window is at (u * width, (1 - v) * height), with Screen's size;
//   - the window minimised or losing the focus pauses (and lifts every finger still down);
//     restored (not minimised, focused) resumes; only changes are reported;
//   - a new window size goes to Screen; closing the window, or SDL's quit, quits;
//   - keys go to the current player's keyboard input by their key code (the layout's meaning):
//     letters, digits, F1-F12, Escape, backquote, Return, Space, Tab, Backspace and both sides'
//     Alt, Shift and Control; other keys and SDL's auto-repeats are left out; losing the focus or
//     being minimised releases every key still down;
//   - typed text (SDL_TEXTINPUT) and the backspace key (held: repeated) go to the current player's
//     focused input field, if any (InputField::AppendText, Backspace). SDL's text input runs exactly
//     while a field is focused: each Pump starts or stops it first when the focus changed.
class SdlInputPump final : public IInputPump {
public:
    SdlInputPump() = default;
    ~SdlInputPump() override { Close(); }

    // Starts SDL's event queue; false with an error line when SDL cannot.
    [[nodiscard]] bool Open();
    void Close();
    bool isOpen() const { return subsystem_.started(); }

    void Pump(InputSink& sink) override;
    // One event, as Pump hands each on.
    void Translate(const SDL_Event& event, InputSink& sink);

    // The keyboard's key for an SDL key code; KeyCode::None for a key it does not know.
    static KeyCode KeyFor(SDL_Keycode key);

    // Whether the window's state has paused the game.
    bool paused() const { return paused_; }
    // Whether SDL's text input is running (a field was focused at the last Pump).
    bool textInput() const { return textInput_; }

private:
    struct TouchFinger {
        SDL_FingerID id;
        int index;
        Vector2 position;
    };

    void WindowEvent(const SDL_WindowEvent& event, InputSink& sink);
    void Touch(const SDL_TouchFingerEvent& event, InputSink& sink);
    void Key(const SDL_KeyboardEvent& event, InputSink& sink);
    void LiftAll(InputSink& sink);
    void Report(InputSink& sink);
    // Starts SDL's text input while an input field is focused, stops it otherwise.
    void FollowFocus();

    SdlSubsystem subsystem_;
    bool mouseDown_ = false;
    Vector2 mousePosition_;
    std::vector<TouchFinger> touches_;
    std::bitset<static_cast<std::size_t>(KeyCode::Count)> keysDown_;
    bool minimized_ = false;
    bool focused_ = true;
    bool paused_ = false;
    bool textInput_ = false;  // SDL's text input as this pump last set it
};

}  // namespace Engine::Sdl
