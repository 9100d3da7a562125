#include "framework/core/Logging/EngineFormatter.h"

namespace Corvane::Framework::Logging {

const char* EngineFormatter::LevelColor(LogLevel level) {
    switch (level) {
        case LogLevel::Fatal:
            return "#ff0000ff";
        case LogLevel::Error:
            return "#ffffffff";
        case LogLevel::Warn:
            return "#ffff00ff";
        case LogLevel::Info:
            return "#00ffffff";
        case LogLevel::Debug:
            return "#00ff00ff";
        case LogLevel::Trace:
            return "#ff8c00ff";
        case LogLevel::Custom:
            return "#ffffffff";
        case LogLevel::Off:
        case LogLevel::All:
            break;
    }
    return nullptr;
}

std::string EngineFormatter::Build(const LogData& record) const {
    std::string_view color;
    if (HasOption(options_, FormatOptions::UseColor)) {
        if (colorize_) {
            color = *colorize_;
        } else if (const char* levelColor = LevelColor(record.logLevel)) {
            color = levelColor;
        }
    }
    if (color.empty()) {
        return DefaultFormatter::Build(record);
    }
    std::string line = "<color=";
    line += color;
    line += ">";
    BuildTo(line, record);
    line += "</color>";
    return line;
}

}  // namespace Corvane::Framework::Logging
