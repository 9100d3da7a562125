#include "engine/sdl/CanvasPass.h"

namespace Engine::Sdl {

void CanvasPass::Draw(const FrameView& /*view*/, SdlPainter& /*painter*/) {
    // HOOK: the canvases go here once the UI toolkit exists (see CanvasPass.h).
}

}  // namespace Engine::Sdl
