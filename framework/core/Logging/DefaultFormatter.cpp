/*
 * Builds the text of a log line by appending its parts in a fixed order to a string the caller
 * owns. A packed record and a borrowed call share one composing routine; they differ in how the
 * message is appended, in where the time comes from, and in that only a record can bring an
 * exception. A record carries its own time, while a call is stamped with the current one, whose
 * text is kept per thread and reused within the same second. Fast paths for level names and the
 * default time format fall back to general formatting for values they don't cover.
 */
#include "framework/core/Logging/DefaultFormatter.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <span>
#include <typeinfo>

#include "base/Format.h"

namespace Corvane::Framework::Logging {

namespace {

// The start of a line up to its level part: "[ZV] [WARN]"; empty for a level without a name.
std::string_view LineHead(LogLevel level, bool shortName) {
    switch (level) {
        case LogLevel::Off:
            return shortName ? "[ZV] [O]" : "[ZV] [OFF]";
        case LogLevel::Fatal:
            return shortName ? "[ZV] [F]" : "[ZV] [FATAL]";
        case LogLevel::Error:
            return shortName ? "[ZV] [E]" : "[ZV] [ERROR]";
        case LogLevel::Warn:
            return shortName ? "[ZV] [W]" : "[ZV] [WARN]";
        case LogLevel::Info:
            return shortName ? "[ZV] [I]" : "[ZV] [INFO]";
        case LogLevel::Debug:
            return shortName ? "[ZV] [D]" : "[ZV] [DEBUG]";
        case LogLevel::Trace:
            return shortName ? "[ZV] [T]" : "[ZV] [TRACE]";
        case LogLevel::Custom:
            return shortName ? "[ZV] [C]" : "[ZV] [CUSTOM]";
        case LogLevel::All:
            return shortName ? "[ZV] [A]" : "[ZV] [ALL]";
    }
    return {};
}

// Writes exactly two characters and no terminator. The value must be 0 to 99: 7 gives "07", while
// 123 would put a character that is no digit in the first place.
void TwoDigits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// "yyyy-MM-dd HH:mm:ss" for the years 0 to 9999 and fields of at most two digits; false
// leaves anything else to the general date formatting.
[[nodiscard]] bool AppendDefaultStamp(std::string& out, const Base::DateTime& t) {
    auto twoDigits = [](int v) { return v >= 0 && v <= 99; };
    // All fields are checked before anything is appended, so a false result leaves out untouched
    // and the caller can format the whole time another way.
    if (t.year < 0 || t.year > 9999 || !twoDigits(t.month) || !twoDigits(t.day) || !twoDigits(t.hour) ||
        !twoDigits(t.minute) || !twoDigits(t.second)) {
        return false;
    }
    char text[19];
    // The year is written as two pairs: 2024 as 20 and 24, 987 as 09 and 87.
    TwoDigits(text, t.year / 100);
    TwoDigits(text + 2, t.year % 100);
    text[4] = '-';
    TwoDigits(text + 5, t.month);
    text[7] = '-';
    TwoDigits(text + 8, t.day);
    text[10] = ' ';
    TwoDigits(text + 11, t.hour);
    text[13] = ':';
    TwoDigits(text + 14, t.minute);
    text[16] = ':';
    TwoDigits(text + 17, t.second);
    out.append(text, sizeof text);
    return true;
}

// Division rounded down instead of towards zero, so that times before 1970 fall into the right
// second: -1 / 1000 is 0 in C++, but the result here is -1. An exact quotient such as -2000 / 1000
// stays -2. b must not be zero.
std::int64_t FloorDiv(std::int64_t a, std::int64_t b) {
    std::int64_t q = a / b;
    return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

// The time text of the last second written on this thread, with the formatter it was made
// for. Per thread, so that writing lines from several threads shares nothing; plain bytes, so
// that it is there for lines written while the thread or the process ends.
struct StampCache {
    // Serials start at 1, so 0 marks a cache that holds nothing yet.
    std::uint64_t formatter = 0;
    std::int64_t second = 0;
    std::size_t size = 0;
    char text[64] = {};
};

thread_local StampCache stampCache;

std::atomic<std::uint64_t> nextSerial{1};

}  // namespace

// The flags read the member timeFormat_, because the parameter has already been moved from. They
// are worked out only here: code that changed timeFormat_ later would have to renew them and the
// serial. An 'f' anywhere in the format, even in literal text, turns the reuse of time text off,
// which costs speed but not correctness.
DefaultFormatter::DefaultFormatter(FormatOptions options, std::string timeFormat,
                                   std::optional<std::string> colorize)
    : Formatter(options, std::move(timeFormat), std::move(colorize)),
      serial_(nextSerial.fetch_add(1, std::memory_order_relaxed)),
      defaultTime_(timeFormat_ == DefaultTimeFormat),
      timePerSecond_(timeFormat_.find('f') == std::string::npos) {}

std::string DefaultFormatter::Build(const LogData& record) const {
    std::string line;
    BuildTo(line, record);
    return line;
}

bool DefaultFormatter::BuildCall(std::string& out, const LogCall& call) const {
    // Compares the dynamic type, so a derived object is refused before out is touched. A derived
    // class that can build calls overrides this method and uses BuildCallTo directly.
    if (typeid(*this) != typeid(DefaultFormatter)) {
        return false;
    }
    BuildCallTo(out, call);
    return true;
}

void DefaultFormatter::AppendTime(std::string& out, const Base::DateTime& time) const {
    if (defaultTime_ && AppendDefaultStamp(out, time)) {
        return;
    }
    const Base::FormatArg arg(time);
    Base::FormatTo(out, timeFormat_, std::span<const Base::FormatArg>(&arg, 1));
}

void DefaultFormatter::AppendTimeNow(std::string& out) const {
    // The cheap clock reading only picks the second; the local date and time are worked out when
    // the kept text doesn't fit.
    const std::int64_t second = FloorDiv(Base::Clock::UnixMillisecondsNow(), 1000);
    StampCache& cache = stampCache;
    if (timePerSecond_ && cache.formatter == serial_ && cache.second == second) {
        out.append(cache.text, cache.size);
        return;
    }
    const Base::DateTime now = Base::Clock::LocalNow();
    // The line already holds its first parts, so the time text starts here and not at 0.
    const std::size_t start = out.size();
    AppendTime(out, now);
    // The clock may have moved on to the next second between the two readings: keep the text
    // only when it is that of the second it is kept for.
    const std::size_t size = out.size() - start;
    // Compares the seconds within the minute: for second 125, 125 - 2 * 60 = 5 must equal
    // now.second. Rounding down keeps this right for negative values, where -1 gives 59. Text
    // longer than the buffer isn't kept and is formatted anew for each line.
    if (timePerSecond_ && now.second == second - FloorDiv(second, 60) * 60 && size <= sizeof cache.text) {
        cache.formatter = serial_;
        cache.second = second;
        cache.size = size;
        std::memcpy(cache.text, out.data() + start, size);
    }
}

// A null time means now, and a null exception means none. appendMessage runs once, after the
// bracketed parts, and must append to the same out.
template <class AppendMessage>
void DefaultFormatter::Compose(std::string& out, LogLevel level, const Base::DateTime* time,
                               std::string_view category, const Base::ExceptionInfo* exception,
                               AppendMessage&& appendMessage) const {
    if (HasOption(options_, FormatOptions::HideLogLevel)) {
        out += "[ZV]";
    } else {
        const bool shortName = HasOption(options_, FormatOptions::ShortLogLevel);
        const std::string_view head = LineHead(level, shortName);
        if (!head.empty()) {
            out += head;
        } else {
            // Reached for a level value that LineHead has no case for. Taking substr(0, 1) is fine
            // even for an empty name, as position 0 is always valid.
            const std::string name = Base::ToUpperAscii(Base::EnumName(level));
            out += "[ZV] [";
            out += shortName ? name.substr(0, 1) : name;
            out += "]";
        }
    }
    // An empty time format drops the brackets too, just as HideTime does.
    if (!HasOption(options_, FormatOptions::HideTime) && !timeFormat_.empty()) {
        out += " [";
        if (time) {
            AppendTime(out, *time);
        } else {
            AppendTimeNow(out);
        }
        out += "]";
    }
    if (!HasOption(options_, FormatOptions::HideCategoryNames)) {
        out += " [";
        out += category;
        out += "]";
    }
    out += " ";
    appendMessage();
    // With HandleExceptionsManually the exception stays out of the line, and whoever writes the
    // line has to report it; EngineAppender::Write does so.
    if (!HasOption(options_, FormatOptions::HandleExceptionsManually) && exception) {
        out += " (";
        out += exception->type;
        out += ":";
        out += exception->message;
        out += ")";
    }
}

void DefaultFormatter::BuildTo(std::string& out, const LogData& record) const {
    // The 64 is an allowance for the level, time and punctuation. It only saves reallocations;
    // longer lines still grow as needed.
    out.reserve(out.size() + 64 + record.message.size() + record.fullCategoryName.size());
    Compose(out, record.logLevel, &record.time, record.fullCategoryName,
            record.exception ? &*record.exception : nullptr, [&] {
                // A message without arguments is copied as it is, so braces in it, such as "{0}",
                // stay literal.
                if (record.args.empty()) {
                    out += record.message;
                } else {
                    Base::FormatTo(out, record.message,
                                   std::span<const Base::Value>(record.args.data(), record.args.size()));
                }
            });
}

void DefaultFormatter::BuildCallTo(std::string& out, const LogCall& call) const {
    out.reserve(out.size() + 64 + call.message.size() + call.fullCategoryName.size());
    Compose(out, call.logLevel, nullptr, call.fullCategoryName, nullptr, [&] {
        if (call.args.empty()) {
            out += call.message;
        } else {
            Base::FormatTo(out, call.message, call.args);
        }
    });
}

}  // namespace Corvane::Framework::Logging
