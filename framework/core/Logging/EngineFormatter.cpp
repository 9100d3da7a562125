/*
 * Surrounds the default line with an opening and a closing colour tag, or leaves it plain when no
 * colour applies. The colour is chosen anew for each line: the UseColor flag comes first, then the
 * formatter's override, then the level's own colour. Records and calls follow the same choice, so
 * both give the same markup.
 */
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

std::string_view EngineFormatter::ColorOf(LogLevel level) const {
    if (!HasOption(options_, FormatOptions::UseColor)) {
        return {};
    }
    // The override applies to every level, Off and All included. The returned view points into
    // colorize_, so it must not be used after the override is replaced.
    if (colorize_) {
        return *colorize_;
    }
    const char* levelColor = LevelColor(level);
    // A string_view must not be built from a null pointer, hence the test.
    return levelColor ? std::string_view(levelColor) : std::string_view();
}

std::string EngineFormatter::Build(const LogData& record) const {
    const std::string_view color = ColorOf(record.logLevel);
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

// Doesn't go through DefaultFormatter::BuildCall, which would refuse this type; BuildCallTo
// appends the line between the tags.
bool EngineFormatter::BuildCall(std::string& out, const LogCall& call) const {
    const std::string_view color = ColorOf(call.logLevel);
    if (color.empty()) {
        BuildCallTo(out, call);
        return true;
    }
    out += "<color=";
    out += color;
    out += ">";
    BuildCallTo(out, call);
    out += "</color>";
    return true;
}

}  // namespace Corvane::Framework::Logging
