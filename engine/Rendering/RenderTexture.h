#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine {

enum class RenderTextureFormat : std::uint8_t {
    ARGB32,  // 8 bits per channel
    RGB565,  // 16 bits per pixel, no alpha
};

// A picture that something draws into (a video player, a camera) and the UI shows. Its pixel
// memory exists between Create and Release; the back end owns the pixels themselves.
class RenderTexture {
public:
    // Sizes below 1 count as 1. depth is the depth buffer's bits (0: none).
    RenderTexture(int width, int height, int depth, RenderTextureFormat format);

    int width() const { return width_; }
    int height() const { return height_; }
    int depth() const { return depth_; }
    RenderTextureFormat format() const { return format_; }
    std::size_t BytesPerPixel() const { return format_ == RenderTextureFormat::RGB565 ? 2 : 4; }

    // Gets its pixel memory; true once created (also when it already was).
    [[nodiscard]] bool Create();
    void Release();
    bool IsCreated() const { return created_; }

private:
    int width_;
    int height_;
    int depth_;
    RenderTextureFormat format_;
    bool created_ = false;
};

}  // namespace Engine
