#pragma once

namespace Corvane::Framework::Services::Advertising {

// The display as the ad unit store sees it: its size in pixels and its dots per inch.
struct ScreenMetrics {
    int Width = 0;
    int Height = 0;
    float Dpi = 0.0f;

    bool operator==(const ScreenMetrics&) const = default;
};

}  // namespace Corvane::Framework::Services::Advertising
