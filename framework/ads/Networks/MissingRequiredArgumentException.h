#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace Corvane::Framework::Services::Advertising {

// A network setting that cannot do without an argument it was not given.
class MissingRequiredArgumentException : public std::runtime_error {
public:
    explicit MissingRequiredArgumentException(const std::string& message) : std::runtime_error(message) {}
    MissingRequiredArgumentException(const std::string& message, std::exception_ptr innerException)
        : std::runtime_error(message), innerException_(std::move(innerException)) {}

    const std::exception_ptr& InnerException() const { return innerException_; }

private:
    std::exception_ptr innerException_;
};

}  // namespace Corvane::Framework::Services::Advertising
