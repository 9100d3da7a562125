#pragma once

#include <cstdint>

#include "engine/Behaviour.h"
#include "engine/Math/Vector2.h"

namespace Engine {

// How the canvas on its object scales with the screen: the scale factor is the number of screen
// pixels per canvas unit, so the canvas is the screen's size divided by it.
//   - ConstantPixelSize: scaleFactor() as set (1 until set).
//   - ScaleWithScreenSize: the screen against referenceResolution(), by screenMatchMode():
//       MatchWidthOrHeight: 2^lerp(log2(width ratio), log2(height ratio), matchWidthOrHeight), so 0
//         keeps the reference width on the screen, 1 the reference height;
//       Expand: the smaller of the two ratios (the whole reference area stays on the screen);
//       Shrink: the larger (the reference area covers the screen).
// A factor that comes out as no positive finite number counts as 1.
class CanvasScaler final : public Behaviour {
public:
    enum class ScaleMode : std::uint8_t { ConstantPixelSize, ScaleWithScreenSize };
    enum class ScreenMatchMode : std::uint8_t { MatchWidthOrHeight, Expand, Shrink };

    ScaleMode uiScaleMode() const { return scaleMode_; }
    void uiScaleMode(ScaleMode value);
    float scaleFactor() const { return scaleFactor_; }
    void scaleFactor(float value);
    Vector2 referenceResolution() const { return referenceResolution_; }
    void referenceResolution(Vector2 value);
    ScreenMatchMode screenMatchMode() const { return matchMode_; }
    void screenMatchMode(ScreenMatchMode value);
    // 0..1 (clamped).
    float matchWidthOrHeight() const { return match_; }
    void matchWidthOrHeight(float value);
    // Sprite pixels per canvas unit at native size: 100.
    static constexpr float kReferencePixelsPerUnit = 100.0f;

    // The factor for a screen of that many pixels.
    float ComputeScaleFactor(float screenWidth, float screenHeight) const;

    // Counts every change of the settings (and of being live), so a canvas sees when to apply them.
    std::uint64_t version() const { return version_; }

protected:
    void OnEnable() override { Changed(); }
    void OnDisable() override { Changed(); }

private:
    void Changed();

    ScaleMode scaleMode_ = ScaleMode::ConstantPixelSize;
    float scaleFactor_ = 1.0f;
    Vector2 referenceResolution_{800.0f, 600.0f};
    ScreenMatchMode matchMode_ = ScreenMatchMode::MatchWidthOrHeight;
    float match_ = 0.0f;
    std::uint64_t version_ = 1;
};

}  // namespace Engine
