/*
 * Gathers helpers that menus share: opening the generic popup and dialog, selecting an item,
 * floating text, flight paths and time formatting. The popup and dialog calls first write their
 * content to an entity in the UI context, then ask Main to present the menu by name. The time
 * functions all split a millisecond span with Split and pad its parts with Digits; they differ in
 * which units they show.
 */
#include "game/menus/UIUtils.h"

#include <cmath>
#include <limits>
#include <stdexcept>
#include <utility>

#include "engine/Debug.h"
#include "game/model/Contexts.h"
#include "game/model/Ui/UiContext.h"
#include "game/rules/IMain.h"
#include "game/rules/Menus.h"
#include "game/rules/Util.h"
#include "game/view/FlightPath.h"
#include "game/view/FloatingText.h"

namespace {

// The parts of a span, each truncated towards zero like the span's own fields.
struct Parts {
    std::int64_t days;
    std::int64_t hours;  // of the day
    std::int64_t minutes;
    std::int64_t seconds;
    std::int64_t totalHours;  // whole hours, days included
};

// The span counts milliseconds and fractions of a second are dropped. For 93784000 ms the totals
// are 93784 s, 1563 min and 26 h, which gives 1 day, 2 hours, 3 minutes, 4 seconds and totalHours
// 26.
Parts Split(TimeSpan span) {
    const std::int64_t totalSeconds = span.count() / 1000;
    const std::int64_t totalMinutes = totalSeconds / 60;
    const std::int64_t totalHours = totalMinutes / 60;
    return Parts{totalHours / 24, totalHours % 24, totalMinutes % 60, totalSeconds % 60, totalHours};
}

// The number with at least that many digits, zeros in front; a minus sign before them.
std::string Digits(std::int64_t value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    // The width counts digits without the sign and is a minimum: 5 at width 2 becomes "05", -5
    // becomes "-05" and 123 stays whole.
    if (static_cast<int>(digits.size()) < width) {
        digits.insert(0, static_cast<std::size_t>(width) - digits.size(), '0');
    }
    return value < 0 ? "-" + digits : digits;
}

void PresentThroughMain(const char* menu) {
    // Without a Main the request is dropped with a warning, while the content the caller has
    // written stays in the UI context.
    IMain* main = IMain::Instance();
    if (!main) {
        Engine::Debug::LogWarning(std::string("No Main: ") + menu + " is not presented");
        return;
    }
    main->Present(menu, false);
}

}  // namespace

void UIUtils::ShowCustomPopup(const std::string& title, const std::string& text,
                              std::shared_ptr<const Engine::Sprite> image, const std::string& buttonText,
                              Action action, bool canClose) {
    UiContext& ui = Contexts::sharedInstance().ui();
    // One popup entity is reused: if it exists its components are replaced, otherwise a new one is
    // marked and given the same set. A field added to one branch belongs in the other too, or a
    // reused popup would show the previous caller's value.
    if (UiEntity* popup = ui.genericPopupEntity()) {
        popup->ReplaceTitleText(title);
        popup->ReplaceInfoText(text);
        popup->ReplaceButtonText(buttonText);
        popup->ReplaceButtonAction(std::move(action));
        popup->ReplaceInfoImage(std::move(image));
        popup->isCloseButton(canClose);
    } else {
        UiEntity* created = ui.CreateEntity();
        created->isGenericPopup(true);
        created->AddTitleText(title);
        created->AddInfoText(text);
        created->AddButtonText(buttonText);
        created->AddButtonAction(std::move(action));
        created->AddInfoImage(std::move(image));
        created->isCloseButton(canClose);
    }
    // Comes after the entity is filled, so the content is in place when the menu is presented.
    PresentThroughMain(Menus::GenericPopup);
}

void UIUtils::ShowCustomDialog(const std::string& text) {
    UiContext& ui = Contexts::sharedInstance().ui();
    // The same reuse as for the popup, with the text as the only content.
    if (UiEntity* dialog = ui.genericDialogEntity()) {
        dialog->ReplaceInfoText(text);
    } else {
        UiEntity* created = ui.CreateEntity();
        created->isGenericDialog(true);
        created->AddInfoText(text);
    }
    PresentThroughMain(Menus::GenericDialog);
}

void UIUtils::SetSelectedItem(const std::string& id) {
    Contexts::sharedInstance().ui().ReplaceSelectedItem(id);
}

Engine::GameObject* UIUtils::ShowPowerupBuyFloatingText(const std::string& text, Engine::Vector3 position) {
    FloatingText::Options options;
    options.textToShow = text;
    options.popupWorldPosition = position;
    options.timeOnScreen = 1.4f;
    options.translation = 120;
    options.scaleFactor = 1.4f;
    options.fontColor = Util::HexToColor("9E78E8");
    options.fontSize = 80;
    // Horizontal and vertical alignment are separate flags, combined to centre the text both ways.
    options.alignment = Engine::TextAlignment::Center | Engine::TextAlignment::Middle;
    options.fadeOut = true;
    options.setAsLastSibling = true;
    return FloatingText::Create(options);
}

Engine::BezierPath UIUtils::CreateBezierPath(Engine::Vector2 startPoint, Engine::Vector2 endPoint,
                                             int curveDirection) {
    return FlightPath::CreateBezierPath(startPoint, endPoint, curveDirection);
}

std::string UIUtils::FormatTime(double seconds) {
    // Rounds to the nearest millisecond before the span's truncation to seconds: 59.9996 becomes
    // 60000 ms and reads "01:00", while 59.9994 becomes 59999 ms and reads "00:59".
    const double milliseconds = std::round(seconds * 1000.0);
    // Converting NaN, an infinity or an out-of-range double to an integer is undefined, so these
    // throw first. As a double the limit rounds up to 2^63, one past the largest integer, hence >=
    // rather than >.
    if (!std::isfinite(milliseconds) ||
        std::fabs(milliseconds) >= static_cast<double>(std::numeric_limits<std::int64_t>::max())) {
        throw std::invalid_argument("FormatTime needs a finite number of seconds that fits a time span");
    }
    return FormatTime(TimeSpan(static_cast<std::int64_t>(milliseconds)));
}

std::string UIUtils::FormatTime(TimeSpan timeSpan) {
    const Parts p = Split(timeSpan);
    std::string out;
    // Days are folded into the hours, which appear from one hour on: 75 s reads "01:15" and 93784
    // s reads "26:03:04".
    if (p.totalHours >= 1) {
        out = Digits(p.totalHours, 1) + ":";
    }
    return out + Digits(p.minutes, 2) + ":" + Digits(p.seconds, 2);
}

std::string UIUtils::FormatTimeLite(TimeSpan timeSpan) {
    const Parts p = Split(timeSpan);
    std::string out;
    // Takes the hour of the day, so whole days do not show: 2 h 3 min and 26 h 3 min both read
    // "2h03m".
    if (p.hours > 0) {
        out = Digits(p.hours, 1) + "h";
    }
    return out + Digits(p.minutes, 2) + "m";
}

std::string UIUtils::FormatTimeLiteWithDay(TimeSpan timeSpan) {
    const Parts p = Split(timeSpan);
    // Once there is a day the hours are written even when zero, so 24 h 5 min reads "1d0h05m".
    // Below an hour only minutes remain, and 45 s reads "00m".
    if (p.days > 0) {
        return Digits(p.days, 1) + "d" + Digits(p.hours, 1) + "h" + Digits(p.minutes, 2) + "m";
    }
    if (p.hours > 0) {
        return Digits(p.hours, 1) + "h" + Digits(p.minutes, 2) + "m";
    }
    return Digits(p.minutes, 2) + "m";
}
