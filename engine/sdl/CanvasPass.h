#pragma once

#include "engine/sdl/FrameView.h"
#include "engine/sdl/SdlPainter.h"

namespace Engine::Sdl {

// The UI, drawn over the world: the canvases of the view's player in hierarchy order, each
// element at its laid-out screen rectangle with its colour times its canvas groups' alpha, images
// through SdlPainter::DrawSprite, labels through SdlPainter::DrawLabel (rich labels as TextRuns).
//
// HOOK: the engine has no UI toolkit yet, so this pass draws nothing. When it lands, Draw reads
// its canvases from view.player (read-only, like the world pass reads view.world) and draws
// through the painter; the renderer already calls it after the world pass, and nothing else in
// the back end changes.
class CanvasPass {
public:
    static void Draw(const FrameView& view, SdlPainter& painter);
};

}  // namespace Engine::Sdl
