/*
 * Replays the UI's draw list through the painter, canvas by canvas and item by item in list order,
 * so later items cover earlier ones. Clipping is painter state that outlives a single draw: it is
 * set or cleared before each item and cleared once more at the end.
 */
#include "engine/sdl/CanvasPass.h"

#include "engine/UI/Material.h"
#include "engine/UI/UiDrawList.h"

namespace Engine::Sdl {

void CanvasPass::Draw(const FrameView& view, SdlPainter& painter) {
    for (const UiDrawCanvas& canvas : view.canvases) {
        for (const UiDrawItem& item : canvas.items) {
            DrawItem(item, painter);
        }
    }
    painter.Unclip();
}

Color CanvasPass::Tint(const UiDrawItem& item) {
    static constexpr std::string_view kColor = "_Color";
    if (item.material && item.material->HasProperty(kColor)) {
        return item.color * item.material->GetColor(kColor);
    }
    return item.color;
}

void CanvasPass::DrawItem(const UiDrawItem& item, SdlPainter& painter) {
    if (item.clipped) {
        painter.ClipTo(item.clipRect);
    } else {
        painter.Unclip();
    }
    const ScreenQuad quad{item.screenCorners};
    switch (item.kind) {
        case UiDrawItem::Kind::Image:
            painter.DrawSprite(item.sprite, quad, Tint(item));
            break;
        case UiDrawItem::Kind::RawImage:
            // The item's colour goes in as it is: only images pass through Tint.
            painter.DrawTexture(item.texture, quad, item.color);
            break;
        case UiDrawItem::Kind::Label:
            painter.DrawRuns(item.font.get(), item.runs);
            break;
    }
}

}  // namespace Engine::Sdl
