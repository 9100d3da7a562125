#pragma once

#include <memory>

#include "framework/core/Logging/Appender.h"

namespace Corvane::Framework::Logging {

// Writes lines to the engine's log: Fatal and Error to its error channel, Warn to its warning
// channel, the other levels to its plain channel.
class EngineAppender : public Appender {
public:
    // Without a formatter: an EngineFormatter with colour on, the default time format and no
    // colour override.
    explicit EngineAppender(std::shared_ptr<IFormatter> formatter = nullptr);
    void Write(const LogData& record) final;
    // Builds the call's line in a buffer kept per thread and writes it, when the formatter can
    // build calls.
    [[nodiscard]] bool WriteCall(const LogCall& call) final;
};

// The appender of every top-level logger.
class DefaultAppender : public EngineAppender {
public:
    explicit DefaultAppender(std::shared_ptr<IFormatter> formatter = nullptr)
        : EngineAppender(std::move(formatter)) {}
};

}  // namespace Corvane::Framework::Logging
