#pragma once

#include <optional>
#include <string>
#include <vector>

#include "base/DateTime.h"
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
    bool Dump() const;
    // The text Dump writes.
    std::string DumpText() const;
};

}  // namespace Corvane::Framework::Logging
