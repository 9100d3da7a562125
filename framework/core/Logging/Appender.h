/*
 * Keeps the formatter for derived appenders, sharing its ownership, and leaves Write to them. A
 * null formatter is stored as it is given.
 */
#pragma once

#include <memory>

#include "framework/core/Logging/IAppender.h"

namespace Corvane::Framework::Logging {

class Appender : public IAppender {
public:
    explicit Appender(std::shared_ptr<IFormatter> formatter) : formatter_(std::move(formatter)) {}
    std::shared_ptr<IFormatter> Formatter() const override { return formatter_; }

protected:
    std::shared_ptr<IFormatter> formatter_;
};

}  // namespace Corvane::Framework::Logging
