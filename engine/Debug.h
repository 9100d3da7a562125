#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "base/Value.h"

namespace Engine {

// The engine's log channels.
enum class LogType { Log, Warning, Error, Exception };
BASE_ENUM_NAMES(LogType, Log, Warning, Error, Exception)

struct LogEntry {
    LogType type = LogType::Log;
    std::string text;
};

// Where the engine's log lines go. Sinks may be called from any thread.
class ILogSink {
public:
    virtual ~ILogSink() = default;
    virtual void Write(LogType type, std::string_view text) = 0;
};

// Writes lines to standard error, one per call.
class ConsoleLogSink final : public ILogSink {
public:
    void Write(LogType type, std::string_view text) override;
};

// Keeps every line in memory; tests read them back.
class CapturingLogSink final : public ILogSink {
public:
    void Write(LogType type, std::string_view text) override;
    std::vector<LogEntry> Entries() const;
    std::vector<std::string> Lines(LogType type) const;
    // Whether any line of the channel contains the text.
    [[nodiscard]] bool Contains(LogType type, std::string_view text) const;
    std::size_t Count(LogType type) const;
    void Clear();

private:
    mutable std::mutex mutex_;
    std::vector<LogEntry> entries_;
};

// Drops everything (benchmarks).
class DiscardLogSink final : public ILogSink {
public:
    void Write(LogType, std::string_view) override {}
};

// The engine's log: a plain, a warning, an error and an exception channel.
class Debug {
public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const Base::ExceptionInfo& exception);
    static void Write(LogType type, std::string_view text);

    static void AddSink(std::shared_ptr<ILogSink> sink);
    static void RemoveSink(const std::shared_ptr<ILogSink>& sink);
    // The console sink is on by default; tests and benchmarks may switch it off.
    static void SetConsoleEnabled(bool enabled);
    // Back to the first-use state: console on, no other sink.
    static void Reset();
};

// Captures the engine's log for the lifetime of the object; the console is silenced meanwhile.
class ScopedLogCapture {
public:
    explicit ScopedLogCapture(bool silenceConsole = true);
    ~ScopedLogCapture();
    ScopedLogCapture(const ScopedLogCapture&) = delete;
    ScopedLogCapture& operator=(const ScopedLogCapture&) = delete;
    CapturingLogSink& Sink() { return *sink_; }
    CapturingLogSink* operator->() { return sink_.get(); }

private:
    std::shared_ptr<CapturingLogSink> sink_;
    bool silenced_;
};

}  // namespace Engine
