#pragma once

#include <memory>

#include "framework/core/Logging/Appender.h"

namespace Corvane::Framework::Logging {

// Writes lines to standard output.
class ConsoleAppender : public Appender {
public:
    // Without a formatter: an EngineFormatter with colour switched off by the "" override.
    explicit ConsoleAppender(std::shared_ptr<IFormatter> formatter = nullptr);
    void Write(const LogData& record) override;
};

}  // namespace Corvane::Framework::Logging
