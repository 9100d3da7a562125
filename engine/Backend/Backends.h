#pragma once

#include <memory>

#include "engine/Backend/AudioOutput.h"
#include "engine/Backend/InputPump.h"
#include "engine/Backend/ScreenshotWriter.h"
#include "engine/Backend/WindowRenderer.h"

namespace Engine {

class Player;

// The back ends of the process: window and renderer, audio output, input pump and screenshot
// writer. Until a back end sets its own, each is the headless one. Setting nullptr goes back to it.
class Backends {
public:
    static IWindowRenderer& window();
    static void window(std::shared_ptr<IWindowRenderer> value);
    static IAudioOutput& audio();
    static void audio(std::shared_ptr<IAudioOutput> value);
    static IInputPump& input();
    static void input(std::shared_ptr<IInputPump> value);
    static IScreenshotWriter& screenshots();
    static void screenshots(std::shared_ptr<IScreenshotWriter> value);

    // Drives the back ends from the player's frames: from now on a late frame hook renders each
    // frame (the window's RenderFrame) and then pumps the input for the next frame. Attaching a
    // player again changes nothing.
    static void AttachTo(Player& player);
};

}  // namespace Engine
