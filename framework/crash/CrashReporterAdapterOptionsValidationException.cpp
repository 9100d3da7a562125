/*
 * Builds the error for an adapter option, using the caller's message as it stands or else a
 * default text that names the option.
 */
#include "framework/crash/CrashReporterAdapterOptionsValidationException.h"

#include <utility>

#include "base/Format.h"

namespace Corvane::Framework::Services::CrashReporter {

// The base is initialized before optionName_, so the default message reads the name before it is
// moved away.
CrashReporterAdapterOptionsValidationException::CrashReporterAdapterOptionsValidationException(
    std::string optionName, const std::optional<std::string>& message)
    : CrashReporterServiceException(
          message ? *message
                  : ::Base::Format("'{0}' option is mandatory for CrashReporter library. Please check the "
                                   "initialization parameters.",
                                   optionName)),
      optionName_(std::move(optionName)) {}

}  // namespace Corvane::Framework::Services::CrashReporter
