#include "engine/sdl/SdlScreenshotWriter.h"

#include <SDL_image.h>

#include <string>

#include "engine/Debug.h"

namespace Engine::Sdl {

bool SdlScreenshotWriter::Capture(const std::filesystem::path& pngFile) {
    SurfacePtr pixels = renderer_ ? renderer_->ReadPixels() : nullptr;
    if (!pixels) {
        Debug::LogError("No screenshot written to " + pngFile.string() +
                        ": nothing has been drawn to read back");
        return false;
    }
    if (IMG_SavePNG(pixels.get(), pngFile.c_str()) != 0) {
        Debug::LogError("No screenshot written to " + pngFile.string() + ": " + IMG_GetError());
        return false;
    }
    return true;
}

}  // namespace Engine::Sdl
