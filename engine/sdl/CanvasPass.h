#pragma once

#include "engine/sdl/FrameView.h"
#include "engine/sdl/SdlPainter.h"

namespace Engine {
struct UiDrawItem;
}

namespace Engine::Sdl {

// The UI, drawn over the world: the view's canvases in drawing order (UiDrawList: camera canvases,
// then overlays, each kind in hierarchy order), and in each its graphics bottom first, at their
// screen corners, in their colours with the canvas groups' alpha applied, clipped to their masks:
//   - an image: its sprite over its quad, tinted, and tinted again by its material's "_Color" when
//     the material has one (the tutorial's shade); the material's other values (a shade's
//     "_Feather") have no counterpart here (a plain quad without a sprite);
//   - a raw image: its render texture over its quad, tinted (a plain quad without one);
//   - a label: its runs as the UI laid them out (SdlTextPainter::DrawRuns), so the text lies where
//     the UI measured it (link hit-tests, automatic sizes).
class CanvasPass {
public:
    static void Draw(const FrameView& view, SdlPainter& painter);

private:
    static void DrawItem(const UiDrawItem& item, SdlPainter& painter);
    static Color Tint(const UiDrawItem& item);
};

}  // namespace Engine::Sdl
