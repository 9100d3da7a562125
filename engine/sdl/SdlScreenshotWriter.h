#pragma once

#include <filesystem>
#include <memory>

#include "engine/Backend/ScreenshotWriter.h"
#include "engine/sdl/SdlWindowRenderer.h"

namespace Engine::Sdl {

// Writes what the window renderer's canvas holds (the last frame drawn) as a PNG file through
// PngWriter. Nothing to read (renderer closed) or a file that cannot be written: an error line and
// false.
class SdlScreenshotWriter final : public IScreenshotWriter {
public:
    explicit SdlScreenshotWriter(std::shared_ptr<SdlWindowRenderer> renderer)
        : renderer_(std::move(renderer)) {}

    [[nodiscard]] bool Capture(const std::filesystem::path& pngFile) override;

private:
    std::shared_ptr<SdlWindowRenderer> renderer_;
};

}  // namespace Engine::Sdl
