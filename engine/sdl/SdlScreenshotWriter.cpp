/*
 * Reads the drawn canvas back into a surface, passes its raw rows to the PNG writer and logs the
 * reason when either step fails.
 */
#include "engine/sdl/SdlScreenshotWriter.h"

#include <string>

#include "engine/Debug.h"
#include "engine/sdl/PngWriter.h"

namespace Engine::Sdl {

bool SdlScreenshotWriter::Capture(const std::filesystem::path& pngFile) {
    SurfacePtr pixels = renderer_ ? renderer_->ReadPixels() : nullptr;
    if (!pixels) {
        Debug::LogError("No screenshot written to " + pngFile.string() +
                        ": nothing has been drawn to read back");
        return false;
    }
    std::string error;
    // The pitch goes along because a surface's rows can be padded beyond their visible pixels.
    if (!PngWriter::Write(pngFile, static_cast<const std::uint8_t*>(pixels->pixels), pixels->w, pixels->h,
                          pixels->pitch, error)) {
        Debug::LogError("No screenshot written to " + pngFile.string() + ": " + error);
        return false;
    }
    return true;
}

}  // namespace Engine::Sdl
