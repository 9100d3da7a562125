#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "framework/core/Logging/Formatter.h"

namespace Corvane::Framework::Logging {

// "[ZV] [LEVEL] [time] [category] message (Exception.Type:message)", each part switchable.
class DefaultFormatter : public Formatter {
public:
    static constexpr const char* DefaultTimeFormat = "{0:yyyy-MM-dd HH:mm:ss}";

    explicit DefaultFormatter(FormatOptions options = FormatOptions::Default,
                              std::string timeFormat = DefaultTimeFormat,
                              std::optional<std::string> colorize = std::nullopt);

    std::string Build(const LogData& record) const override;
    // Only a DefaultFormatter itself builds calls: a class derived from it may build its lines
    // differently, so its calls go through Build.
    [[nodiscard]] bool BuildCall(std::string& out, const LogCall& call) const override;

protected:
    void BuildTo(std::string& out, const LogData& record) const;
    // The line of a call, timed now.
    void BuildCallTo(std::string& out, const LogCall& call) const;

private:
    template <class AppendMessage>
    void Compose(std::string& out, LogLevel level, const Base::DateTime* time, std::string_view category,
                 const Base::ExceptionInfo* exception, AppendMessage&& appendMessage) const;
    void AppendTime(std::string& out, const Base::DateTime& time) const;
    void AppendTimeNow(std::string& out) const;

    // Tells this formatter's time text from that of others (a copy shares it: it has the same
    // time format).
    std::uint64_t serial_;
    // The time format is the default one, which has a shortcut.
    bool defaultTime_;
    // The time text changes only from one second to the next (no fractions of a second), so
    // the text of the current second can be kept.
    bool timePerSecond_;
};

}  // namespace Corvane::Framework::Logging
