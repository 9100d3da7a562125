/*
 * Stores the settings that decide how many screen pixels one canvas unit takes, and works the
 * factor out on demand from a screen size. Each setter stores its value and ends in Changed(),
 * which moves the version on and refreshes the canvas on the same object.
 */
#include "engine/UI/CanvasScaler.h"

#include <algorithm>
#include <cmath>

#include "engine/GameObject.h"
#include "engine/UI/Canvas.h"

namespace Engine {

void CanvasScaler::Changed() {
    // Counted before the refresh, so a canvas that compares versions there sees the new one.
    ++version_;
    if (Canvas* canvas = GetComponent<Canvas>()) {
        canvas->Refresh();
    }
}

void CanvasScaler::uiScaleMode(ScaleMode value) {
    scaleMode_ = value;
    Changed();
}

void CanvasScaler::scaleFactor(float value) {
    scaleFactor_ = value;
    Changed();
}

void CanvasScaler::referenceResolution(Vector2 value) {
    referenceResolution_ = value;
    Changed();
}

void CanvasScaler::screenMatchMode(ScreenMatchMode value) {
    matchMode_ = value;
    Changed();
}

void CanvasScaler::matchWidthOrHeight(float value) {
    match_ = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    Changed();
}

float CanvasScaler::ComputeScaleFactor(float screenWidth, float screenHeight) const {
    float factor = scaleFactor_;
    if (scaleMode_ == ScaleMode::ScaleWithScreenSize) {
        const float wide = screenWidth / referenceResolution_.x;
        const float tall = screenHeight / referenceResolution_.y;
        switch (matchMode_) {
            case ScreenMatchMode::MatchWidthOrHeight: {
                // Blending logarithms treats doubling and halving alike. A 1600x600 screen against
                // 800x600 gives ratios 2 and 1, logs 1 and 0; at match 0.5 the factor is 2^0.5,
                // about 1.41.
                const float logWidth = std::log2(wide);
                const float logHeight = std::log2(tall);
                factor = std::exp2(logWidth + (logHeight - logWidth) * match_);
                break;
            }
            case ScreenMatchMode::Expand:
                factor = std::min(wide, tall);
                break;
            case ScreenMatchMode::Shrink:
                factor = std::max(wide, tall);
                break;
        }
    }
    // Also catches a zero reference size, whose division gives infinity or NaN.
    return std::isfinite(factor) && factor > 0.0f ? factor : 1.0f;
}

}  // namespace Engine
