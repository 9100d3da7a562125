/*
 * Turns a record into text with the formatter, adds a line break and, when the formatter leaves
 * exceptions to the appender, the exception's own text, then writes the whole to standard output.
 */
#include "framework/core/Logging/ConsoleAppender.h"

#include <cstdio>
#include <string>

#include "framework/core/Logging/EngineFormatter.h"

namespace Corvane::Framework::Logging {

// A null argument is replaced before the base stores it, so Write can use formatter_ without a
// check.
ConsoleAppender::ConsoleAppender(std::shared_ptr<IFormatter> formatter)
    : Appender(formatter ? std::move(formatter)
                         : std::make_shared<EngineFormatter>(
                               FormatOptions::UseColor, DefaultFormatter::DefaultTimeFormat, std::string())) {
}

void ConsoleAppender::Write(const LogData& record) {
    switch (record.logLevel) {
        case LogLevel::Fatal:
        case LogLevel::Error:
        case LogLevel::Warn:
        case LogLevel::Info:
        case LogLevel::Debug:
        case LogLevel::Trace:
        case LogLevel::Custom:
            break;
        // Records with a level not listed above are dropped before any formatting.
        default:
            return;
    }
    std::string line = formatter_->Build(record);
    line += '\n';
    if (record.exception && HasOption(formatter_->Options(), FormatOptions::HandleExceptionsManually)) {
        line += record.exception->ToString();
        line += '\n';
    }
    std::fwrite(line.data(), 1, line.size(), stdout);
}

}  // namespace Corvane::Framework::Logging
