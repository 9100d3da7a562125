#pragma once

#include <optional>
#include <string>

#include "framework/core/Logging/Formatter.h"

namespace Corvane::Framework::Logging {

// "[ZV] [LEVEL] [time] [category] message (Exception.Type:message)", each part switchable.
class DefaultFormatter : public Formatter {
public:
    static constexpr const char* DefaultTimeFormat = "{0:yyyy-MM-dd HH:mm:ss}";

    explicit DefaultFormatter(FormatOptions options = FormatOptions::Default,
                              std::string timeFormat = DefaultTimeFormat,
                              std::optional<std::string> colorize = std::nullopt)
        : Formatter(options, std::move(timeFormat), std::move(colorize)) {}

    std::string Build(const LogData& record) const override;

protected:
    void BuildTo(std::string& out, const LogData& record) const;
};

}  // namespace Corvane::Framework::Logging
