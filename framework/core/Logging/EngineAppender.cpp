#include "framework/core/Logging/EngineAppender.h"

#include "engine/Debug.h"
#include "framework/core/Logging/EngineFormatter.h"

namespace Corvane::Framework::Logging {

EngineAppender::EngineAppender(std::shared_ptr<IFormatter> formatter)
    : Appender(formatter ? std::move(formatter)
                         : std::make_shared<EngineFormatter>(
                               FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat, std::nullopt)) {}

void EngineAppender::Write(const LogData& record) {
    Engine::LogType type;
    switch (record.logLevel) {
        case LogLevel::Fatal:
        case LogLevel::Error:
            type = Engine::LogType::Error;
            break;
        case LogLevel::Warn:
            type = Engine::LogType::Warning;
            break;
        case LogLevel::Info:
        case LogLevel::Debug:
        case LogLevel::Trace:
        case LogLevel::Custom:
            type = Engine::LogType::Log;
            break;
        default:
            return;
    }
    Engine::Debug::Write(type, formatter_->Build(record));
    if (record.exception && HasOption(formatter_->Options(), FormatOptions::HandleExceptionsManually)) {
        Engine::Debug::LogException(*record.exception);
    }
}

}  // namespace Corvane::Framework::Logging
