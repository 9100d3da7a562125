#pragma once

#include <optional>
#include <string>

#include "framework/core/Logging/FormatOptions.h"
#include "framework/core/Logging/LogData.h"

namespace Corvane::Framework::Logging {

class IFormatter {
public:
    virtual ~IFormatter() = default;
    virtual FormatOptions Options() const = 0;
    virtual const std::string& TimeFormat() const = 0;
    // The colour override: nullopt uses the level's colour, "" switches colouring off.
    virtual const std::optional<std::string>& Colorize() const = 0;
    virtual void Colorize(std::optional<std::string> colorize) = 0;
    virtual std::string Build(const LogData& record) const = 0;
    // Appends the line of a call, the same text Build gives for its record, when this formatter
    // can; false leaves out unchanged.
    [[nodiscard]] virtual bool BuildCall(std::string&, const LogCall&) const { return false; }
};

}  // namespace Corvane::Framework::Logging
