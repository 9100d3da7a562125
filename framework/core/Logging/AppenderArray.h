#pragma once

#include <memory>
#include <vector>

#include "framework/core/Logging/IAppender.h"

namespace Corvane::Framework::Logging {

// Hands every record to each appender of its list, in order.
class AppenderArray : public IAppender {
public:
    explicit AppenderArray(std::vector<std::shared_ptr<IAppender>> appenders = {})
        : appenderList_(std::move(appenders)) {}
    std::shared_ptr<IFormatter> Formatter() const override { return nullptr; }
    void Write(const LogData& record) override;
    const std::vector<std::shared_ptr<IAppender>>& Appenders() const { return appenderList_; }

private:
    std::vector<std::shared_ptr<IAppender>> appenderList_;
};

}  // namespace Corvane::Framework::Logging
