/*
 * Brings up the window, input, screenshot and audio back ends, registers them with Backends and
 * attaches the player, and later takes them down again. The two openings that can fail come before
 * a member is set, so a set window_ means the other three are set too, which Close relies on.
 */
#include "engine/sdl/SdlPlatform.h"

#include "engine/Backend/Backends.h"
#include "engine/Player.h"

namespace Engine::Sdl {

bool SdlPlatform::Open(Player& player, const WindowSettings& settings, std::filesystem::path defaultFont) {
    Close();
    auto window = std::make_shared<SdlWindowRenderer>(std::move(defaultFont));
    if (!window->Open(settings)) {
        return false;
    }
    auto input = std::make_shared<SdlInputPump>();
    if (!input->Open()) {
        return false;
    }
    window_ = std::move(window);
    input_ = std::move(input);
    // Needs window_ in place already: the writer shares ownership of the window it reads from.
    screenshots_ = std::make_shared<SdlScreenshotWriter>(window_);
    audio_ = SdlAudioOutput::OpenOrSilent();
    Backends::window(window_);
    Backends::input(input_);
    Backends::screenshots(screenshots_);
    Backends::audio(audio_);
    Backends::AttachTo(player);
    return true;
}

void SdlPlatform::Close() {
    if (!window_) {
        return;
    }
    // Sound first (nothing plays into a closed game), then input, then the window and its textures.
    audio_->Close();
    Backends::audio(nullptr);
    input_->Close();
    Backends::input(nullptr);
    Backends::screenshots(nullptr);
    window_->Close();
    Backends::window(nullptr);
    screenshots_.reset();
    audio_.reset();
    input_.reset();
    window_.reset();
}

}  // namespace Engine::Sdl
