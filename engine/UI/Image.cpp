/*
 * Gives an image's rectangle the native size of its sprite.
 */
#include "engine/UI/Image.h"

#include "engine/UI/CanvasScaler.h"
#include "engine/UI/RectTransform.h"

namespace Engine {

void Image::SetNativeSize() {
    if (!sprite_) {
        return;
    }
    const float k = CanvasScaler::kReferencePixelsPerUnit / sprite_->pixelsPerUnit();
    RectTransform* rect = rectTransform();
    // With both anchors equal, sizeDelta is the full size. A 200-pixel width at 50 pixels per unit
    // becomes 400.
    rect->anchorMax(rect->anchorMin());
    rect->sizeDelta({static_cast<float>(sprite_->width()) * k, static_cast<float>(sprite_->height()) * k});
}

}  // namespace Engine
