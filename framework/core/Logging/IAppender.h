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
};

}  // namespace Corvane::Framework::Logging
