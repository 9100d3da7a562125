/*
 * Builds immutable sprites and computes the coverage of their pixels. Each factory validates its
 * numbers first, then fills a new object through a non-const pointer and returns it as const,
 * after which nothing here changes it. Procedural shapes store only their measurements, and
 * AlphaAt derives each pixel from these on demand.
 */
#include "engine/Sprite.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/Debug.h"

namespace Engine {

namespace {

bool Valid(const std::string& name, int width, int height, float pixelsPerUnit) {
    // Written as !(x > 0) so that NaN fails too. A zero here would later divide by zero in size().
    if (width < 1 || height < 1 || !(pixelsPerUnit > 0.0f) || std::isinf(pixelsPerUnit)) {
        Debug::LogWarning("Sprite '" + name +
                          "' needs a size of at least one pixel and a positive finite pixels-per-unit");
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<const Sprite> Sprite::Solid(std::string name, int width, int height, float pixelsPerUnit) {
    if (!Valid(name, width, height, pixelsPerUnit)) {
        return nullptr;
    }
    // The constructor is private, so make_shared could not call it; a member function can use new
    // directly.
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->shape_ = SpriteShape::Solid;
    s->width_ = width;
    s->height_ = height;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

std::shared_ptr<const Sprite> Sprite::RoundedSquare(std::string name, int size, float cornerRadius,
                                                    float pixelsPerUnit) {
    if (!Valid(name, size, size, pixelsPerUnit)) {
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->shape_ = SpriteShape::RoundedSquare;
    s->width_ = size;
    s->height_ = size;
    s->pixelsPerUnit_ = pixelsPerUnit;
    // NaN would pass through clamp unchanged, so a radius that is not finite becomes 0, meaning
    // square corners. The upper limit of half the size turns the square into a circle at most.
    const float radius = std::isfinite(cornerRadius) ? cornerRadius : 0.0f;
    s->cornerRadius_ = std::clamp(radius, 0.0f, size * 0.5f);
    return s;
}

std::shared_ptr<const Sprite> Sprite::Circle(std::string name, int diameter, float pixelsPerUnit) {
    if (!Valid(name, diameter, diameter, pixelsPerUnit)) {
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->shape_ = SpriteShape::Circle;
    s->width_ = diameter;
    s->height_ = diameter;
    s->pixelsPerUnit_ = pixelsPerUnit;
    return s;
}

std::shared_ptr<const Sprite> Sprite::FromImage(std::string name, int width, int height, std::string format,
                                                std::shared_ptr<const std::vector<std::uint8_t>> encoded,
                                                float pixelsPerUnit) {
    if (!Valid(name, width, height, pixelsPerUnit)) {
        return nullptr;
    }
    std::shared_ptr<Sprite> s(new Sprite());
    s->name_ = std::move(name);
    s->shape_ = SpriteShape::Image;
    s->width_ = width;
    s->height_ = height;
    s->pixelsPerUnit_ = pixelsPerUnit;
    s->imageFormat_ = std::move(format);
    // The bytes are not examined, so the size given must already match them; Resources::LoadSprite
    // reads it from the PNG header.
    s->imageData_ = std::move(encoded);
    return s;
}

float Sprite::AlphaAt(int px, int py) const {
    if (px < 0 || py < 0 || px >= width_ || py >= height_) {
        return 0.0f;
    }
    // The signed distance (pixels, negative inside) from the pixel's centre to the shape's edge.
    const float x = px + 0.5f;
    const float y = py + 0.5f;
    const float hw = width_ * 0.5f;
    const float hh = height_ * 0.5f;
    float distance = 0.0f;
    switch (shape_) {
        case SpriteShape::Solid:
        case SpriteShape::Image:
            return 1.0f;
        case SpriteShape::RoundedSquare: {
            const float r = cornerRadius_;
            // Folds the square onto one quarter and measures from the centre of the corner's arc.
            // With size 10 and radius 2, pixel (0, 0) has qx = qy = 4.5 - 3 = 1.5, so the distance
            // is 2.12 - 2 = 0.12 and the alpha about 0.38. At (0, 5) qy is -2.5, the distance -0.5
            // and the alpha 1.
            const float qx = std::fabs(x - hw) - (hw - r);
            const float qy = std::fabs(y - hh) - (hh - r);
            const float outside = std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f));
            distance = outside + std::min(std::max(qx, qy), 0.0f) - r;
            break;
        }
        case SpriteShape::Circle: {
            // An ellipse: the distance is measured in the scale of the shorter axis.
            const float nx = (x - hw) / hw;
            const float ny = (y - hh) / hh;
            distance = (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(hw, hh);
            break;
        }
    }
    // A centre exactly on the edge gives 0.5; half a pixel inside gives 1 and half a pixel outside
    // gives 0, which makes the soft edge.
    return std::clamp(0.5f - distance, 0.0f, 1.0f);
}

}  // namespace Engine
