#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/DateTime.h"
#include "base/Format.h"
#include "base/Value.h"
#include "framework/core/Logging/LogLevel.h"

namespace Corvane::Framework::Logging {

// One log call, packed for an appender.
struct LogData {
    LogLevel logLevel = LogLevel::Off;
    std::string message;
    std::vector<Base::Value> args;
    Base::DateTime time;
    std::string category;
    std::string fullCategoryName;
    std::optional<Base::ExceptionInfo> exception;

    // Writes "LogData(Level=.., Message=.., Args=.., Time=.., Category=.., FullCategoryName=..,
    // Exception=..)" to the console; returns true.
    [[nodiscard]] bool Dump() const;
    // The text Dump writes.
    std::string DumpText() const;
};

// A call as the logger has it, before anything is packed into a record: appenders and
// formatters that can write it straight away spare the copies a LogData needs. The message,
// the arguments and the category are borrowed for the length of the call; the call has no
// exception and its time is the moment it is written.
struct LogCall {
    LogLevel logLevel = LogLevel::Off;
    std::string_view message;
    std::span<const Base::FormatArg> args;
    std::string_view fullCategoryName;
};

}  // namespace Corvane::Framework::Logging
