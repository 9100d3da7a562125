/*
 * Sizes the rectangle to its texture; the anchors are joined first, so that sizeDelta alone is the
 * size.
 */
#include "engine/UI/RawImage.h"

#include "engine/UI/RectTransform.h"

namespace Engine {

void RawImage::SetNativeSize() {
    if (!texture_) {
        return;
    }
    RectTransform* rect = rectTransform();
    rect->anchorMax(rect->anchorMin());
    rect->sizeDelta({static_cast<float>(texture_->width()), static_cast<float>(texture_->height())});
}

}  // namespace Engine
