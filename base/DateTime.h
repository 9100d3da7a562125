#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace Base {

enum class DateTimeKind { Unspecified, Utc, Local };

// A calendar date and time of day with millisecond precision. The clock reading is
// kept as it is; no time-zone conversion happens unless asked for.
struct DateTime {
    int year = 1;
    int month = 1;
    int day = 1;
    int hour = 0;
    int minute = 0;
    int second = 0;
    int millisecond = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;

    // Milliseconds since 1970-01-01 00:00:00 of the clock reading (no zone conversion).
    std::int64_t ToUnixMilliseconds() const;
    static DateTime FromUnixMilliseconds(std::int64_t ms, DateTimeKind kind = DateTimeKind::Utc);

    // Custom date pattern in the invariant culture: yyyy yy MM M dd d HH H hh h mm m ss s
    // fff ff f tt and 'quoted' literals; other characters are copied.
    std::string Format(std::string_view pattern) const;

    // The invariant default text form: "MM/dd/yyyy HH:mm:ss".
    std::string ToString() const;

    bool operator==(const DateTime&) const = default;
};

// The process's clock. Tests may pin it; Reset() returns to the system clock.
class Clock {
public:
    static DateTime UtcNow();
    static DateTime LocalNow();
    static std::int64_t UnixMillisecondsNow();
    // Pins the clock to return the given Unix milliseconds (UTC); local time equals UTC then.
    static void SetOverride(std::function<std::int64_t()> unixMilliseconds);
    static void Reset();
};

}  // namespace Base
