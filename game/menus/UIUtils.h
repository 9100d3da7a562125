#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Math/Vector2.h"
#include "engine/Math/Vector3.h"
#include "engine/Tween/BezierPath.h"

namespace Engine {
class GameObject;
class Sprite;
}  // namespace Engine

// The length of a span of time, to the millisecond; negative spans count backwards.
using TimeSpan = std::chrono::milliseconds;

// What the screens share: the generic popup and dialog, filled through the ui context and
// presented through Main's menu manager, and the time formats.
class UIUtils {
public:
    using Action = std::function<void()>;

    // The generic popup's contents on its ui entity (replaced when it exists, else on a new
    // entity flagged GenericPopup), its close button shown when canClose; then the popup is
    // presented without waiting.
    static void ShowCustomPopup(const std::string& title, const std::string& text,
                                std::shared_ptr<const Engine::Sprite> image, const std::string& buttonText,
                                Action action, bool canClose);
    // The generic dialog's text on its ui entity (replaced, or on a new entity flagged
    // GenericDialog); then the dialog is presented without waiting.
    static void ShowCustomDialog(const std::string& text);
    // The ui context's one selected item becomes id.
    static void SetSelectedItem(const std::string& id);
    // The purple floating text of a bought power-up at the world position: 1.4 s on screen,
    // rising by 120, scale factor 1.4, font size 80, centred, fading out, last sibling. The label
    // object, or nullptr when the tween engine was too busy.
    static Engine::GameObject* ShowPowerupBuyFloatingText(const std::string& text, Engine::Vector3 position);
    // The flying picture's curve from startPoint to endPoint (FlightPath::CreateBezierPath).
    static Engine::BezierPath CreateBezierPath(Engine::Vector2 startPoint, Engine::Vector2 endPoint,
                                               int curveDirection);

    // FormatTime of the span of that many seconds (to the nearest millisecond). Throws
    // std::invalid_argument for seconds that are not a number or too large for a span.
    static std::string FormatTime(double seconds);
    // From one whole hour on "H:MM:SS" with every hour counted (days included, no padding), below
    // it "MM:SS": 3725 s gives "1:02:05", 65 s "01:05", a day and an hour "25:00:00".
    static std::string FormatTime(TimeSpan timeSpan);
    // The hours of the day when there are any, then the minutes: "1h05m", "05m". Days are not shown.
    static std::string FormatTimeLite(TimeSpan timeSpan);
    // "1d2h05m" with days; else "2h05m" with hours; else "05m".
    static std::string FormatTimeLiteWithDay(TimeSpan timeSpan);
};
