/*
 * Turns a date and time written as text into whole Unix seconds, with no use of locale or of the
 * machine's time zone. The text is tried first as ISO 8601 and then as month/day/year. Each parser
 * moves one position through the text, fills a Fields record and accepts the text only if the
 * position ends at its end. Both then share one range check and one day count, so the two forms
 * follow the same calendar. No state is kept between calls, and a failure at any step comes out as
 * nullopt.
 */
#include "framework/consent/PolicyAcceptedTime.h"

namespace Corvane::Framework::Services::Compliance {

namespace {

// Reads between minDigits and maxDigits decimal digits at pos.
bool Digits(std::string_view text, std::size_t& pos, int minDigits, int maxDigits, int& value) {
    // Stops after maxDigits even if more digits follow, so a number that is too long fails at the
    // caller's next separator or end check. At most four digits are asked for here, so value can't
    // overflow.
    int count = 0;
    value = 0;
    while (pos < text.size() && count < maxDigits && text[pos] >= '0' && text[pos] <= '9') {
        value = value * 10 + (text[pos] - '0');
        ++pos;
        ++count;
    }
    return count >= minDigits;
}

// Moves pos only on a match, so callers can also use it to probe for optional parts.
bool Char(std::string_view text, std::size_t& pos, char c) {
    if (pos < text.size() && text[pos] == c) {
        ++pos;
        return true;
    }
    return false;
}

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

// month must already be 1 to 12, because it indexes the table.
int DaysInMonth(int year, int month) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

// Days since 1970-01-01 of a proleptic Gregorian date.
std::int64_t DaysFromCivil(std::int64_t y, int m, int d) {
    // Years are counted from March, which puts the leap day at the end of its year; January and
    // February belong to the year before.
    y -= m <= 2 ? 1 : 0;
    // Floors the division for negative years too: January of year 0 has y = -1 and lands in era -1
    // with yoe 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // March is month 0 here, and (153 * month + 2) / 5 gives the days before it: 31 for April.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era of 400 years has 146097 days. For 1970-01-01, era 4 gives 584388 and doe is 135080;
    // their sum is 719468, so the result is 0.
    return era * 146097 + doe - 719468;
}

struct Fields {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int offsetSeconds = 0;  // east of UTC
};

std::optional<std::int64_t> ToEpoch(const Fields& f) {
    // The month test has to come before DaysInMonth. Negative values can't occur, since Digits
    // reads no sign.
    if (f.month < 1 || f.month > 12 || f.day < 1 || f.day > DaysInMonth(f.year, f.month) || f.hour > 23 ||
        f.minute > 59 || f.second > 59) {
        return std::nullopt;
    }
    // The offset is subtracted to get UTC: 1970-01-01T02:00+02:00 gives 7200 - 7200 = 0.
    std::int64_t seconds = DaysFromCivil(f.year, f.month, f.day) * 86400 + f.hour * 3600 + f.minute * 60 +
                           f.second - f.offsetSeconds;
    return seconds;
}

std::optional<std::int64_t> ParseIso(std::string_view text) {
    Fields f;
    std::size_t pos = 0;
    if (!Digits(text, pos, 4, 4, f.year) || !Char(text, pos, '-') || !Digits(text, pos, 2, 2, f.month) ||
        !Char(text, pos, '-') || !Digits(text, pos, 2, 2, f.day)) {
        return std::nullopt;
    }
    // A date alone leaves the time fields at zero, which means midnight UTC; an offset is accepted
    // only after a time.
    if (pos < text.size() && (text[pos] == 'T' || text[pos] == 't' || text[pos] == ' ')) {
        ++pos;
        if (!Digits(text, pos, 2, 2, f.hour) || !Char(text, pos, ':') || !Digits(text, pos, 2, 2, f.minute)) {
            return std::nullopt;
        }
        if (Char(text, pos, ':')) {
            if (!Digits(text, pos, 2, 2, f.second)) {
                return std::nullopt;
            }
            // A fraction only adds to the whole seconds, so dropping it floors them.
            if (Char(text, pos, '.') || Char(text, pos, ',')) {
                const std::size_t start = pos;
                while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
                    ++pos;
                }
                if (pos == start) {
                    return std::nullopt;
                }
            }
        }
        if (Char(text, pos, 'Z') || Char(text, pos, 'z')) {
            // UTC
        } else if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            const int sign = text[pos] == '-' ? -1 : 1;
            ++pos;
            int hours = 0;
            int minutes = 0;
            if (!Digits(text, pos, 2, 2, hours)) {
                return std::nullopt;
            }
            (void)Char(text, pos, ':');  // the colon is optional
            // Offset minutes are required, so "+02" is rejected while "+0200" and "+02:00" pass.
            if (!Digits(text, pos, 2, 2, minutes) || hours > 14 || minutes > 59) {
                return std::nullopt;
            }
            f.offsetSeconds = sign * (hours * 3600 + minutes * 60);
        }
    }
    if (pos != text.size()) {
        return std::nullopt;
    }
    return ToEpoch(f);
}

std::optional<std::int64_t> ParseGeneral(std::string_view text) {
    Fields f;
    std::size_t pos = 0;
    if (!Digits(text, pos, 1, 2, f.month) || !Char(text, pos, '/') || !Digits(text, pos, 1, 2, f.day) ||
        !Char(text, pos, '/') || !Digits(text, pos, 4, 4, f.year) || !Char(text, pos, ' ') ||
        !Digits(text, pos, 1, 2, f.hour) || !Char(text, pos, ':') || !Digits(text, pos, 2, 2, f.minute) ||
        !Char(text, pos, ':') || !Digits(text, pos, 2, 2, f.second) || pos != text.size()) {
        return std::nullopt;
    }
    return ToEpoch(f);
}

}  // namespace

std::optional<std::int64_t> PolicyAcceptedTime::ParseEpochSeconds(std::string_view text) {
    // The order doesn't change the result: ISO needs four digits at the start, the other form a
    // slash after at most two.
    if (std::optional<std::int64_t> iso = ParseIso(text)) {
        return iso;
    }
    return ParseGeneral(text);
}

}  // namespace Corvane::Framework::Services::Compliance
