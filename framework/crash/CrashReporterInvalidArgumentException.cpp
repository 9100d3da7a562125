/*
 * Builds the error for a bad argument, with a default text when the caller gives none.
 */
#include "framework/crash/CrashReporterInvalidArgumentException.h"

#include <utility>

#include "base/Format.h"

namespace Corvane::Framework::Services::CrashReporter {

// The default message uses argumentName before the member initializer moves it, since bases are
// initialized first.
CrashReporterInvalidArgumentException::CrashReporterInvalidArgumentException(
    std::string argumentName, const std::optional<std::string>& message)
    : CrashReporterServiceException(message ? *message
                                            : ::Base::Format("'{0}' is NOT a valid argument.", argumentName)),
      argumentName_(std::move(argumentName)) {}

}  // namespace Corvane::Framework::Services::CrashReporter
