#pragma once

#include <SDL.h>

#include <vector>

#include "engine/Backend/InputPump.h"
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
//   - a new window size goes to Screen; closing the window, or SDL's quit, quits.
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

    // Whether the window's state has paused the game.
    bool paused() const { return paused_; }

private:
    struct TouchFinger {
        SDL_FingerID id;
        int index;
        Vector2 position;
    };

    void WindowEvent(const SDL_WindowEvent& event, InputSink& sink);
    void Touch(const SDL_TouchFingerEvent& event, InputSink& sink);
    void LiftAll(InputSink& sink);
    void Report(InputSink& sink);

    SdlSubsystem subsystem_;
    bool mouseDown_ = false;
    Vector2 mousePosition_;
    std::vector<TouchFinger> touches_;
    bool minimized_ = false;
    bool focused_ = true;
    bool paused_ = false;
};

}  // namespace Engine::Sdl
