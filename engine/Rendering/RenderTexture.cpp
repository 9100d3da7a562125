/*
 * Clamps the requested dimensions and tracks the created state as a flag; no pixel memory is
 * allocated here.
 */
#include "engine/Rendering/RenderTexture.h"

#include <algorithm>

namespace Engine {

RenderTexture::RenderTexture(int width, int height, int depth, RenderTextureFormat format)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), depth_(std::max(depth, 0)), format_(format) {}

bool RenderTexture::Create() {
    created_ = true;
    return true;
}

void RenderTexture::Release() {
    created_ = false;
}

}  // namespace Engine
