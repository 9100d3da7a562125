#include "framework/core/Logging/EngineAppender.h"

#include <string>

#include "base/ScopeGuard.h"
#include "engine/Debug.h"
#include "framework/core/Logging/EngineFormatter.h"

namespace Corvane::Framework::Logging {

namespace {

// The engine channel of a level; false for Off and All, which are never written.
[[nodiscard]] bool ChannelOf(LogLevel level, Engine::LogType& type) {
    switch (level) {
        case LogLevel::Fatal:
        case LogLevel::Error:
            type = Engine::LogType::Error;
            return true;
        case LogLevel::Warn:
            type = Engine::LogType::Warning;
            return true;
        case LogLevel::Info:
        case LogLevel::Debug:
        case LogLevel::Trace:
        case LogLevel::Custom:
            type = Engine::LogType::Log;
            return true;
        default:
            return false;
    }
}

// The line buffer of this thread, reused from line to line. A line gets a buffer of its own
// while the shared one is in use (an argument whose text form logs) or gone (lines written
// after the thread's buffers were destroyed, while the thread or the process ends).
thread_local bool lineBufferBusy = false;

struct LineBuffer {
    std::string text;
    ~LineBuffer() { lineBufferBusy = true; }
};

thread_local LineBuffer lineBuffer;

// A buffer that grew past this for one long line is given back afterwards.
constexpr std::size_t kKeptCapacity = 16 * 1024;

}  // namespace

EngineAppender::EngineAppender(std::shared_ptr<IFormatter> formatter)
    : Appender(formatter ? std::move(formatter)
                         : std::make_shared<EngineFormatter>(
                               FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat, std::nullopt)) {}

void EngineAppender::Write(const LogData& record) {
    Engine::LogType type;
    if (!ChannelOf(record.logLevel, type)) {
        return;
    }
    Engine::Debug::Write(type, formatter_->Build(record));
    if (record.exception && HasOption(formatter_->Options(), FormatOptions::HandleExceptionsManually)) {
        Engine::Debug::LogException(*record.exception);
    }
}

bool EngineAppender::WriteCall(const LogCall& call) {
    Engine::LogType type;
    if (!ChannelOf(call.logLevel, type)) {
        return true;
    }
    if (lineBufferBusy) {
        std::string own;
        if (!formatter_->BuildCall(own, call)) {
            return false;
        }
        Engine::Debug::Write(type, own);
        return true;
    }
    lineBufferBusy = true;
    LineBuffer& shared = lineBuffer;
    shared.text.clear();
    Base::ScopeGuard release([&] {
        if (shared.text.capacity() > kKeptCapacity) {
            std::string().swap(shared.text);
        }
        lineBufferBusy = false;
    });
    if (!formatter_->BuildCall(shared.text, call)) {
        return false;
    }
    Engine::Debug::Write(type, shared.text);
    return true;
}

}  // namespace Corvane::Framework::Logging
