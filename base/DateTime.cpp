/*
 * Converts calendar readings to Unix milliseconds and back, writes them through a custom pattern,
 * and reads the process clock. Both conversions go through a count of days from 1970-01-01, with
 * floor division keeping the time of day non-negative before that date. The clock functions share
 * one slot for an override; while it is filled, UTC and local readings both come from it.
 */
#include "base/DateTime.h"

#include <chrono>
#include <ctime>

#include "base/Reset.h"

namespace Base {

namespace {

// Howard Hinnant's civil-date algorithms.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // Years are counted from 1 March, which puts a leap day at the end of its year. For
    // 1970-01-01, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 gives 0.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

// Undoes DaysFromCivil: splits the shifted count into 400-year eras of 146097 days, then finds the
// March-based year, day and month.
void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    y = static_cast<int>(yy + (m <= 2));
}

// Rounds down where C++ division rounds towards zero. For -1 ms and a day of 86400000 it gives -1,
// leaving a rest of 86399999, which is 23:59:59.999 on 1969-12-31.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The width is a minimum: longer numbers are written whole, and a minus sign is not counted in it.
void AppendPadded(std::string& out, int value, int width) {
    std::string digits = std::to_string(value < 0 ? -value : value);
    if (value < 0) {
        out.push_back('-');
    }
    for (int i = static_cast<int>(digits.size()); i < width; ++i) {
        out.push_back('0');
    }
    out += digits;
}

// The function-local static is built on the first call, so code running during static
// initialisation can already use it.
std::function<std::int64_t()>& OverrideSlot() {
    static std::function<std::int64_t()> slot;
    return slot;
}

const bool kClockReset = RegisterReset("Base.Clock", [] { Clock::Reset(); });

}  // namespace

std::int64_t DateTime::ToUnixMilliseconds() const {
    std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    return ((days * 24 + hour) * 60 + minute) * 60000 + static_cast<std::int64_t>(second) * 1000 +
           millisecond;
}

DateTime DateTime::FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind) {
    DateTime t;
    std::int64_t days = FloorDiv(ms, 86400000);
    std::int64_t rest = ms - days * 86400000;
    CivilFromDays(days, t.year, t.month, t.day);
    t.hour = static_cast<int>(rest / 3600000);
    t.minute = static_cast<int>(rest / 60000 % 60);
    t.second = static_cast<int>(rest / 1000 % 60);
    t.millisecond = static_cast<int>(rest % 1000);
    t.kind = kind;
    return t;
}

std::string DateTime::Format(std::string_view p) const {
    std::string out;
    out.reserve(p.size() + 8);
    std::size_t i = 0;
    while (i < p.size()) {
        char c = p[i];
        std::size_t n = 1;
        while (i + n < p.size() && p[i + n] == c) {
            ++n;
        }
        switch (c) {
            case 'y':
                // For the year 2005, y gives 5, yy gives 05 and yyyy gives 2005.
                if (n <= 2) {
                    AppendPadded(out, year % 100, static_cast<int>(n));
                } else {
                    AppendPadded(out, year, static_cast<int>(n));
                }
                break;
            case 'M':
                AppendPadded(out, month, n >= 2 ? 2 : 1);
                break;
            case 'd':
                AppendPadded(out, day, n >= 2 ? 2 : 1);
                break;
            case 'H':
                AppendPadded(out, hour, n >= 2 ? 2 : 1);
                break;
            case 'h': {
                // Hours 0 and 12 both show as 12, and 13 shows as 1.
                int h12 = hour % 12 == 0 ? 12 : hour % 12;
                AppendPadded(out, h12, n >= 2 ? 2 : 1);
                break;
            }
            case 'm':
                AppendPadded(out, minute, n >= 2 ? 2 : 1);
                break;
            case 's':
                AppendPadded(out, second, n >= 2 ? 2 : 1);
                break;
            case 'f': {
                std::string ms;
                AppendPadded(ms, millisecond, 3);
                // Cuts rather than rounds: 987 ms gives 9 for f and 98 for ff. Positions past the
                // third are zeros.
                for (std::size_t k = 0; k < n; ++k) {
                    out.push_back(k < 3 ? ms[k] : '0');
                }
                break;
            }
            case 't':
                out += n >= 2 ? (hour < 12 ? "AM" : "PM") : (hour < 12 ? "A" : "P");
                break;
            case '\'':
            case '"': {
                // The run length is ignored here, so two adjacent quotes make an empty literal.
                // Without a closing quote, the rest of the pattern is literal.
                std::size_t end = p.find(c, i + 1);
                if (end == std::string_view::npos) {
                    end = p.size();
                }
                out.append(p.substr(i + 1, end - i - 1));
                i = end + 1;
                continue;
            }
            case '\\':
                // The next character is copied even if it is a pattern letter; a backslash at the
                // very end writes nothing.
                if (i + 1 < p.size()) {
                    out.push_back(p[i + 1]);
                }
                i += 2;
                continue;
            default:
                out.append(n, c);
                break;
        }
        i += n;
    }
    return out;
}

std::string DateTime::ToString() const {
    return Format("MM/dd/yyyy HH:mm:ss");
}

std::int64_t Clock::UnixMillisecondsNow() {
    // An empty function tests false, so passing one to SetOverride has the same effect as Reset.
    if (auto& o = OverrideSlot()) {
        return o();
    }
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

DateTime Clock::UtcNow() {
    return DateTime::FromUnixMilliseconds(UnixMillisecondsNow(), DateTimeKind::Utc);
}

DateTime Clock::LocalNow() {
    std::int64_t ms = UnixMillisecondsNow();
    // Returns before localtime_r, so a pinned reading does not depend on the machine's time zone.
    if (OverrideSlot()) {
        return DateTime::FromUnixMilliseconds(ms, DateTimeKind::Local);
    }
    // Floored like the millisecond field below, so that -1 ms becomes second -1 plus 999 ms.
    std::time_t secs = static_cast<std::time_t>(FloorDiv(ms, 1000));
    std::tm tm{};
    localtime_r(&secs, &tm);
    DateTime t;
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    t.millisecond = static_cast<int>(ms - FloorDiv(ms, 1000) * 1000);
    t.kind = DateTimeKind::Local;
    return t;
}

void Clock::SetOverride(std::function<std::int64_t()> unixMilliseconds) {
    OverrideSlot() = std::move(unixMilliseconds);
}

void Clock::Reset() {
    OverrideSlot() = nullptr;
}

}  // namespace Base
