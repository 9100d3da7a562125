#pragma once

#include <memory>

#include "framework/core/Logging/IFormatter.h"
#include "framework/core/Logging/LogData.h"

namespace Corvane::Framework::Logging {

class IAppender {
public:
    virtual ~IAppender() = default;
    virtual std::shared_ptr<IFormatter> Formatter() const = 0;
    virtual void Write(const LogData& record) = 0;
    // Writes a call without packing it into a record, when this appender can; false hands it
    // back, and the logger then packs the record and calls Write.
    [[nodiscard]] virtual bool WriteCall(const LogCall&) { return false; }
};

}  // namespace Corvane::Framework::Logging
