#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/OrderedMap.h"
#include "framework/core/Logging/DefaultFormatter.h"

namespace Corvane::Framework::Logging {

// The default line wrapped in the engine's colour markup.
class EngineFormatter : public DefaultFormatter {
public:
    static constexpr const char* DefaultMockLogColor = "#ff00ffff";
    static constexpr const char* NoColor = "";
    static constexpr const char* ColorRed = "#ff0000ff";
    static constexpr const char* ColorGreen = "#00ff00ff";
    static constexpr const char* ColorBlue = "#0000ffff";
    static constexpr const char* ColorYellow = "#ffff00ff";
    static constexpr const char* ColorPink = "#ff1493ff";
    static constexpr const char* ColorOrange = "#ff8c00ff";
    static constexpr const char* ColorCyan = "#00ffffff";
    static constexpr const char* ColorWhite = "#ffffffff";
    static constexpr const char* ColorOlive = "#808000ff";
    static constexpr const char* ColorLime = "#00ff00ff";

    explicit EngineFormatter(FormatOptions options = FormatOptions::Default,
                             std::string timeFormat = DefaultTimeFormat,
                             std::optional<std::string> colorize = std::nullopt)
        : DefaultFormatter(options, std::move(timeFormat), std::move(colorize)) {}

    std::string Build(const LogData& record) const final;
    [[nodiscard]] bool BuildCall(std::string& out, const LogCall& call) const final;

    // The colour of a level; nullptr for Off and All.
    static const char* LevelColor(LogLevel level);

private:
    // The colour a line of the level is wrapped in; empty for none.
    std::string_view ColorOf(LogLevel level) const;
};

}  // namespace Corvane::Framework::Logging
