#include "engine/sdl/SdlPlatform.h"

#include "engine/Backend/Backends.h"
#include "engine/Player.h"
#include "engine/UI/TextLayout.h"

namespace Engine::Sdl {

bool SdlPlatform::Open(Player& player, const WindowSettings& settings, std::filesystem::path defaultFont) {
    Close();
    auto measurer = std::make_shared<SdlTextMeasurer>(defaultFont);
    auto window = std::make_shared<SdlWindowRenderer>(std::move(defaultFont));
    if (!window->Open(settings)) {
        return false;
    }
    auto input = std::make_shared<SdlInputPump>();
    if (!input->Open() || !measurer->Open()) {
        return false;
    }
    window_ = std::move(window);
    input_ = std::move(input);
    measurer_ = std::move(measurer);
    TextLayout::SetMeasurer(measurer_);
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
    // The UI measures text headless again. Then sound (nothing plays into a closed game), input,
    // and the window with its textures.
    if (&TextLayout::measurer() == measurer_.get()) {
        TextLayout::SetMeasurer(nullptr);
    }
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
    measurer_.reset();
}

}  // namespace Engine::Sdl
