#pragma once

#include <optional>
#include <string>

#include "framework/crash/CrashReporterServiceException.h"

namespace Corvane::Framework::Services::CrashReporter {

// An adapter option that is missing or unusable. Without a message of its own the message is
// "'<optionName>' option is mandatory for CrashReporter library. Please check the initialization
// parameters.".
class CrashReporterAdapterOptionsValidationException : public CrashReporterServiceException {
public:
    explicit CrashReporterAdapterOptionsValidationException(
        std::string optionName, const std::optional<std::string>& message = std::nullopt);

    const std::string& OptionName() const { return optionName_; }

private:
    std::string optionName_;
};

}  // namespace Corvane::Framework::Services::CrashReporter
