/*
 * Sends each log line to standard error and to the registered sinks. The channel methods all go
 * through Debug::Write, which holds one process-wide mutex while it calls the console and then the
 * sinks in the order they were added. A sink must therefore not call Debug from its Write, as the
 * mutex is not recursive. CapturingLogSink has a lock of its own, so its lines can be read while
 * other threads log.
 */
#include "engine/Debug.h"

#include <cstdio>

#include "base/Reset.h"

namespace Engine {

namespace {

struct LogState {
    std::mutex mutex;
    std::vector<std::shared_ptr<ILogSink>> sinks;
    bool console = true;
    ConsoleLogSink consoleSink;
};

// Built on first use, so code that logs during static initialisation finds a complete state.
LogState& State() {
    static LogState state;
    return state;
}

const bool kReset = Base::RegisterReset("Engine.Debug", [] { Debug::Reset(); });

}  // namespace

void ConsoleLogSink::Write(LogType type, std::string_view text) {
    const char* prefix = type == LogType::Error       ? "error: "
                         : type == LogType::Exception ? "exception: "
                         : type == LogType::Warning   ? "warning: "
                                                      : "";
    // A string_view need not end in a null character, so its length is passed as the precision,
    // which printf takes as an int.
    std::fprintf(stderr, "%s%.*s\n", prefix, static_cast<int>(text.size()), text.data());
}

void CapturingLogSink::Write(LogType type, std::string_view text) {
    std::lock_guard lock(mutex_);
    entries_.push_back(LogEntry{type, std::string(text)});
}

// Returns a copy made under the lock, so the caller can walk it while new lines arrive.
std::vector<LogEntry> CapturingLogSink::Entries() const {
    std::lock_guard lock(mutex_);
    return entries_;
}

std::vector<std::string> CapturingLogSink::Lines(LogType type) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> out;
    for (auto& e : entries_) {
        if (e.type == type) {
            out.push_back(e.text);
        }
    }
    return out;
}

// An empty text matches any line of the channel, so it asks whether the channel has a line at all.
bool CapturingLogSink::Contains(LogType type, std::string_view text) const {
    std::lock_guard lock(mutex_);
    for (auto& e : entries_) {
        if (e.type == type && e.text.find(text) != std::string::npos) {
            return true;
        }
    }
    return false;
}

std::size_t CapturingLogSink::Count(LogType type) const {
    std::lock_guard lock(mutex_);
    std::size_t n = 0;
    for (auto& e : entries_) {
        n += e.type == type ? 1 : 0;
    }
    return n;
}

void CapturingLogSink::Clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

void Debug::Log(std::string_view text) {
    Write(LogType::Log, text);
}
void Debug::LogWarning(std::string_view text) {
    Write(LogType::Warning, text);
}
void Debug::LogError(std::string_view text) {
    Write(LogType::Error, text);
}
void Debug::LogException(const Base::ExceptionInfo& exception) {
    Write(LogType::Exception, exception.ToString());
}

void Debug::Write(LogType type, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.console) {
        s.consoleSink.Write(type, text);
    }
    for (auto& sink : s.sinks) {
        sink->Write(type, text);
    }
}

void Debug::AddSink(std::shared_ptr<ILogSink> sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.push_back(std::move(sink));
}

// Removes the first match only: a sink added twice needs two calls. An unknown sink is ignored.
void Debug::RemoveSink(const std::shared_ptr<ILogSink>& sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    for (auto it = s.sinks.begin(); it != s.sinks.end(); ++it) {
        if (*it == sink) {
            s.sinks.erase(it);
            return;
        }
    }
}

void Debug::SetConsoleEnabled(bool enabled) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.console = enabled;
}

void Debug::Reset() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.sinks.clear();
    s.console = true;
}

ScopedLogCapture::ScopedLogCapture(bool silenceConsole)
    : sink_(std::make_shared<CapturingLogSink>()), silenced_(silenceConsole) {
    // Added before the console goes quiet, so a line logged by another thread in between still
    // reaches one of them.
    Debug::AddSink(sink_);
    if (silenced_) {
        Debug::SetConsoleEnabled(false);
    }
}

ScopedLogCapture::~ScopedLogCapture() {
    Debug::RemoveSink(sink_);
    if (silenced_) {
        Debug::SetConsoleEnabled(true);
    }
}

}  // namespace Engine
