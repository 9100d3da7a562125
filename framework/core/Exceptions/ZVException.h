/*
 * Wraps a ZVError as a standard exception, so a handler for std::exception sees the message and
 * one for ZVException also gets the code and root cause.
 */
#pragma once

#include <cstdint>
#include <exception>
#include <string>

#include "framework/core/Exceptions/ZVError.h"

namespace Corvane::Framework::Core::Exceptions {

// The framework's exception: carries one coded error; what() is the error's message.
class ZVException : public std::exception {
public:
    ZVException(std::int32_t code, std::string message, std::exception_ptr rootException = nullptr);
    explicit ZVException(ZVError error);

    std::int32_t ErrorCode() const { return zvError_.ErrorCode; }
    std::exception_ptr RootException() const { return zvError_.RootException; }
    const ZVError& Error() const { return zvError_; }
    // Points into the stored message, so it is valid only while this exception object lives.
    const char* what() const noexcept override { return zvError_.ErrorMessage.c_str(); }

private:
    ZVError zvError_;
};

}  // namespace Corvane::Framework::Core::Exceptions
