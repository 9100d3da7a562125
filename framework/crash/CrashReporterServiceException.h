#pragma once

#include <stdexcept>
#include <string>

namespace Corvane::Framework::Services::CrashReporter {

// The base of the crash reporter's own failures.
class CrashReporterServiceException : public std::runtime_error {
public:
    explicit CrashReporterServiceException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace Corvane::Framework::Services::CrashReporter
