#pragma once

#include <filesystem>

namespace Engine {

// Writes what the renderer drew last into a PNG file.
class IScreenshotWriter {
public:
    virtual ~IScreenshotWriter() = default;
    [[nodiscard]] virtual bool Capture(const std::filesystem::path& pngFile) = 0;
};

// Headless: nothing is drawn, so there is nothing to write (a warning, false).
class HeadlessScreenshotWriter final : public IScreenshotWriter {
public:
    [[nodiscard]] bool Capture(const std::filesystem::path& pngFile) override;
};

}  // namespace Engine
