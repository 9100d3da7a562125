#pragma once

#include "engine/Input/KeyCode.h"
#include "engine/Input/PointerEvent.h"

namespace Engine {

class Player;

// Where an input pump delivers what the window reported: pointer events go to the touch input of
// the player's next frame, key events to its keyboard input; pause, resume and quit go to the player; a new
// size to Screen.
class InputSink {
public:
    explicit InputSink(Player& player) : player_(player) {}
    void Pointer(const PointerEvent& event);
    void Key(const KeyEvent& event);
    void Pause(bool paused);
    void Quit();
    void Resize(int width, int height);

private:
    Player& player_;
};

// Reads the window system's events once per frame (after the frame has been rendered).
class IInputPump {
public:
    virtual ~IInputPump() = default;
    virtual void Pump(InputSink& sink) = 0;
};

// No window system: nothing to read.
class HeadlessInputPump final : public IInputPump {
public:
    void Pump(InputSink&) override {}
};

}  // namespace Engine
