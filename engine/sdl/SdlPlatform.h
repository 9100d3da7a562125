#pragma once

#include <filesystem>
#include <memory>

#include "engine/Backend/WindowRenderer.h"
#include "engine/sdl/SdlAudioOutput.h"
#include "engine/sdl/SdlInputPump.h"
#include "engine/sdl/SdlScreenshotWriter.h"
#include "engine/sdl/SdlTextPainter.h"
#include "engine/sdl/SdlWindowRenderer.h"

namespace Engine {
class Player;
}

namespace Engine::Sdl {

// The SDL back ends of a program, set up and torn down in order. A program runs:
//
//     Engine::Sdl::SdlPlatform platform;
//     if (!platform.Open(player, settings)) return 1;
//     player.Run();     // until the window closes (or the game quits): the player quits in order
//     platform.Close(); // then sound, input and window go
//
// Open makes the window (or offscreen canvas), the input pump, the screenshot writer and the
// audio output (the silent one, after one warning, when there is no sound device) the process's
// back ends and attaches the player to them. Close (also on destruction) stops every sound, closes
// the input and the window (every texture and font freed) and puts the headless back ends back.
class SdlPlatform {
public:
    SdlPlatform() = default;
    ~SdlPlatform() { Close(); }
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // False (with an error line) when the window or the input cannot open; nothing stays open.
    [[nodiscard]] bool Open(Player& player, const WindowSettings& settings,
                            std::filesystem::path defaultFont = SdlTextPainter::kDefaultFontFile);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Valid while open.
    SdlWindowRenderer& window() { return *window_; }
    SdlInputPump& input() { return *input_; }
    IAudioOutput& audio() { return *audio_; }
    IScreenshotWriter& screenshots() { return *screenshots_; }

private:
    std::shared_ptr<SdlWindowRenderer> window_;
    std::shared_ptr<SdlInputPump> input_;
    std::shared_ptr<IAudioOutput> audio_;
    std::shared_ptr<SdlScreenshotWriter> screenshots_;
};

}  // namespace Engine::Sdl
