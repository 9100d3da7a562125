#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace Corvane::Framework::Core::Exceptions {

// A coded error, copied by value. Its text form is the JSON object of its five fields.
struct ZVError {
    std::int32_t ErrorCode = 0;
    std::int32_t SubErrorCode = 0;
    std::string ErrorMessage;
    std::optional<std::string> DetailMessage;  // nullopt is "no detail" (null in the text form)
    std::exception_ptr RootException;

    // {"ErrorCode":..,"SubErrorCode":..,"ErrorMessage":..,"DetailMessage":..,"RootException":..};
    // the root exception appears as its description ("Type: message") or null.
    std::string ToString() const;
};

class ZVErrorExtensions {
public:
    static ZVError Clone(const ZVError& error) { return error; }
};

}  // namespace Corvane::Framework::Core::Exceptions
