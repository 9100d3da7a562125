#include "framework/core/Logging/DefaultFormatter.h"

#include <span>

#include "base/Format.h"

namespace Corvane::Framework::Logging {

namespace {

const char* UpperLevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Off:
            return "OFF";
        case LogLevel::Fatal:
            return "FATAL";
        case LogLevel::Error:
            return "ERROR";
        case LogLevel::Warn:
            return "WARN";
        case LogLevel::Info:
            return "INFO";
        case LogLevel::Debug:
            return "DEBUG";
        case LogLevel::Trace:
            return "TRACE";
        case LogLevel::Custom:
            return "CUSTOM";
        case LogLevel::All:
            return "ALL";
    }
    return nullptr;
}

}  // namespace

std::string DefaultFormatter::Build(const LogData& record) const {
    std::string line;
    BuildTo(line, record);
    return line;
}

void DefaultFormatter::BuildTo(std::string& out, const LogData& record) const {
    out.reserve(out.size() + 64 + record.message.size() + record.fullCategoryName.size());
    out += "[ZV]";
    if (!HasOption(options_, FormatOptions::HideLogLevel)) {
        std::string name;
        if (const char* upper = UpperLevelName(record.logLevel)) {
            name = upper;
        } else {
            name = Base::ToUpperAscii(Base::EnumName(record.logLevel));
        }
        out += " [";
        if (HasOption(options_, FormatOptions::ShortLogLevel)) {
            out += name.substr(0, 1);
        } else {
            out += name;
        }
        out += "]";
    }
    if (!HasOption(options_, FormatOptions::HideTime) && !timeFormat_.empty()) {
        out += " [";
        const Base::Value time(record.time);
        Base::FormatTo(out, timeFormat_, std::span<const Base::Value>(&time, 1));
        out += "]";
    }
    if (!HasOption(options_, FormatOptions::HideCategoryNames)) {
        out += " [";
        out += record.fullCategoryName;
        out += "]";
    }
    out += " ";
    if (record.args.empty()) {
        out += record.message;
    } else {
        Base::FormatTo(out, record.message,
                       std::span<const Base::Value>(record.args.data(), record.args.size()));
    }
    if (!HasOption(options_, FormatOptions::HandleExceptionsManually) && record.exception) {
        out += " (";
        out += record.exception->type;
        out += ":";
        out += record.exception->message;
        out += ")";
    }
}

}  // namespace Corvane::Framework::Logging
