/*
 * Holds the settings that formatters share and leaves building the line to derived classes, which
 * read the fields directly. Options and time format have no setter here; only the colour override
 * can be replaced.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/core/Logging/IFormatter.h"

namespace Corvane::Framework::Logging {

class Formatter : public IFormatter {
public:
    Formatter(FormatOptions options, std::string timeFormat, std::optional<std::string> colorize)
        : options_(options), timeFormat_(std::move(timeFormat)), colorize_(std::move(colorize)) {}

    FormatOptions Options() const override { return options_; }
    const std::string& TimeFormat() const override { return timeFormat_; }
    const std::optional<std::string>& Colorize() const override { return colorize_; }
    // Takes effect from the next line built; nullopt brings the level colours back.
    void Colorize(std::optional<std::string> colorize) override { colorize_ = std::move(colorize); }

protected:
    FormatOptions options_;
    std::string timeFormat_;
    std::optional<std::string> colorize_;
};

}  // namespace Corvane::Framework::Logging
