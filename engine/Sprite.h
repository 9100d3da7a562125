#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Math/Rect.h"
#include "engine/Math/Vector2.h"

namespace Engine {

enum class SpriteShape : std::uint8_t {
    Solid,          // a filled rectangle
    RoundedSquare,  // a filled rectangle with rounded corners (cornerRadius pixels)
    Circle,         // a filled ellipse touching the rectangle's edges
    Image,          // pixels from an image file (the encoded file is kept; the back end decodes it)
};

// A picture to draw: a rectangle of pixels, white for the procedural shapes (renderers tint it),
// drawn pixelsPerUnit pixels to one world unit around its pivot (the centre). Immutable; shared as
// std::shared_ptr<const Sprite>.
class Sprite {
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // The procedural shapes. Sizes below 1 pixel or a pixels-per-unit that is not a positive finite
    // number give nullptr and a warning. A corner radius is clamped to [0, half the shorter side].
    static std::shared_ptr<const Sprite> Solid(std::string name, int width, int height,
                                               float pixelsPerUnit = kDefaultPixelsPerUnit);
    static std::shared_ptr<const Sprite> RoundedSquare(std::string name, int size, float cornerRadius,
                                                       float pixelsPerUnit = kDefaultPixelsPerUnit);
    static std::shared_ptr<const Sprite> Circle(std::string name, int diameter,
                                                float pixelsPerUnit = kDefaultPixelsPerUnit);
    // A sprite over an encoded image ("png") of the given pixel size.
    static std::shared_ptr<const Sprite> FromImage(std::string name, int width, int height,
                                                   std::string format,
                                                   std::shared_ptr<const std::vector<std::uint8_t>> encoded,
                                                   float pixelsPerUnit = kDefaultPixelsPerUnit);

    const std::string& name() const { return name_; }
    SpriteShape shape() const { return shape_; }
    int width() const { return width_; }
    int height() const { return height_; }
    // (0, 0, width, height) in pixels.
    Rect rect() const { return {0.0f, 0.0f, static_cast<float>(width_), static_cast<float>(height_)}; }
    float pixelsPerUnit() const { return pixelsPerUnit_; }
    // The point it is drawn around, as a fraction of its size: always the centre.
    Vector2 pivot() const { return {0.5f, 0.5f}; }
    // Its size in world units (before any transform): pixels / pixelsPerUnit.
    Vector2 size() const { return {width_ / pixelsPerUnit_, height_ / pixelsPerUnit_}; }
    float cornerRadius() const { return cornerRadius_; }

    // The image file's format ("png") and bytes; empty for the procedural shapes.
    const std::string& imageFormat() const { return imageFormat_; }
    const std::shared_ptr<const std::vector<std::uint8_t>>& imageData() const { return imageData_; }

    // How much of the pixel (px, py) (from the lower left) a procedural shape covers, 0..1, with a
    // one-pixel soft edge; 1 inside an image sprite. Back ends draw the shapes from it.
    float AlphaAt(int px, int py) const;

private:
    Sprite() = default;

    std::string name_;
    SpriteShape shape_ = SpriteShape::Solid;
    int width_ = 1;
    int height_ = 1;
    float pixelsPerUnit_ = kDefaultPixelsPerUnit;
    float cornerRadius_ = 0.0f;
    std::string imageFormat_;
    std::shared_ptr<const std::vector<std::uint8_t>> imageData_;
};

}  // namespace Engine
