#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <optional>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include "base/Value.h"
#include "framework/core/Exceptions/ZVCoreErrors.h"
#include "framework/core/Exceptions/ZVException.h"

namespace Corvane::Framework::Core::Exceptions {

// Builds coded error messages and exceptions in three shapes:
//  - by source type: "[code] text [source:Full.Type.Name]", the whole line filled from args;
//    a code without a registered text gives "[code] [message_not_defined]".
//  - by message: "[code] message", filled from args when args is given (an empty vector counts
//    as given; nullopt leaves the message as it is).
//  - by exception: "[code] " + ArrayToString(args) + ", " + the exception's description; the
//    exception becomes the RootException.
class ZVExceptionHelper {
public:
    using Args = std::vector<Base::Value>;
    using OptionalArgs = std::optional<std::vector<Base::Value>>;

    static std::string CreateErrorMessage(std::int32_t code, const std::type_info& source, Args args = {});
    static std::string CreateErrorMessage(std::int32_t code, std::nullptr_t, Args args = {});
    static std::string CreateErrorMessage(std::int32_t code, std::string message,
                                          OptionalArgs args = std::nullopt);
    static std::string CreateErrorMessage(std::int32_t code, const Base::ExceptionInfo& exception,
                                          OptionalArgs args = std::nullopt);

    static ZVException CreateException(std::int32_t code, const std::type_info& source, Args args = {});
    static ZVException CreateException(std::int32_t code, std::nullptr_t, Args args = {});
    static ZVException CreateException(std::int32_t code, std::string message,
                                       OptionalArgs args = std::nullopt);
    static ZVException CreateException(std::int32_t code, const Base::ExceptionInfo& exception,
                                       OptionalArgs args = std::nullopt);
    // Conveniences for a caught exception.
    static ZVException CreateException(std::int32_t code, const std::exception& exception,
                                       OptionalArgs args = std::nullopt);
    static ZVException CreateException(std::int32_t code, std::exception_ptr exception,
                                       OptionalArgs args = std::nullopt);

    // A braced list of arguments ({1, "x"}, or {} for present-but-empty) for the message and
    // exception forms.
    using ArgList = std::initializer_list<Base::Value>;
    static std::string CreateErrorMessage(std::int32_t code, std::nullptr_t, ArgList args) {
        return CreateErrorMessage(code, nullptr, Args(args));
    }
    static ZVException CreateException(std::int32_t code, std::nullptr_t, ArgList args) {
        return CreateException(code, nullptr, Args(args));
    }
    static std::string CreateErrorMessage(std::int32_t code, std::string message, ArgList args) {
        return CreateErrorMessage(code, std::move(message), OptionalArgs(std::in_place, args));
    }
    static std::string CreateErrorMessage(std::int32_t code, const Base::ExceptionInfo& exception,
                                          ArgList args) {
        return CreateErrorMessage(code, exception, OptionalArgs(std::in_place, args));
    }
    static ZVException CreateException(std::int32_t code, std::string message, ArgList args) {
        return CreateException(code, std::move(message), OptionalArgs(std::in_place, args));
    }
    static ZVException CreateException(std::int32_t code, const Base::ExceptionInfo& exception,
                                       ArgList args) {
        return CreateException(code, exception, OptionalArgs(std::in_place, args));
    }
    static ZVException CreateException(std::int32_t code, const std::exception& exception, ArgList args) {
        return CreateException(code, exception, OptionalArgs(std::in_place, args));
    }
    static ZVException CreateException(std::int32_t code, std::exception_ptr exception, ArgList args) {
        return CreateException(code, std::move(exception), OptionalArgs(std::in_place, args));
    }

    // "" for nullopt, otherwise " [args:" + the texts joined with ", " + "]".
    static std::string ArrayToString(const OptionalArgs& args);
};

}  // namespace Corvane::Framework::Core::Exceptions
