#pragma once

#include <optional>
#include <string>

#include "framework/crash/CrashReporterServiceException.h"

namespace Corvane::Framework::Services::CrashReporter {

// An argument the crash reporter cannot work with. Without a message of its own the message is
// "'<argumentName>' is NOT a valid argument.".
class CrashReporterInvalidArgumentException : public CrashReporterServiceException {
public:
    explicit CrashReporterInvalidArgumentException(std::string argumentName,
                                                   const std::optional<std::string>& message = std::nullopt);

    const std::string& ArgumentName() const { return argumentName_; }

private:
    std::string argumentName_;
};

}  // namespace Corvane::Framework::Services::CrashReporter
