/*
 * Turns an error code plus a source type, a message or a caught exception into one text line, and
 * wraps that line in a ZVException. Each CreateException either builds its line with the matching
 * CreateErrorMessage or converts its exception to ExceptionInfo and forwards. Only the source form
 * reads ZVErrorRepository, which starts itself on that lookup; the other forms work without it,
 * and the repository relies on this when it reports its own errors.
 */
#include "framework/core/Exceptions/ZVExceptionHelper.h"

#include <utility>

#include "base/Format.h"
#include "base/Text.h"
#include "base/TypeName.h"
#include "framework/core/Exceptions/ZVErrorRepository.h"

namespace Corvane::Framework::Core::Exceptions {

namespace {

std::string CodePrefix(std::int32_t code) {
    std::string out = "[";
    Base::AppendInt(out, code);
    out += "] ";
    return out;
}

// Fetches the text with its placeholders unfilled, because the filling is done once, on the
// finished line. A code without a text returns early, so its source and args do not appear.
std::string MessageBySource(std::int32_t code, const std::type_info* source,
                            const std::vector<Base::Value>& args) {
    std::optional<std::string> text = ZVErrorRepository::GetErrorMessage(code);
    std::string line = CodePrefix(code);
    if (!text) {
        line += "[message_not_defined]";
        return line;
    }
    line += *text;
    if (source) {
        line += " [source:";
        line += Base::TypeNameOf(*source);
        line += "]";
    } else {
        line += " [source:undefined_source]";
    }
    // Formats the whole line, so a placeholder is replaced wherever it stands, not just in the
    // registered text.
    if (!args.empty()) {
        return Base::Format(line, args);
    }
    return line;
}

}  // namespace

std::string ZVExceptionHelper::CreateErrorMessage(std::int32_t code, const std::type_info& source,
                                                  Args args) {
    return MessageBySource(code, &source, args);
}

std::string ZVExceptionHelper::CreateErrorMessage(std::int32_t code, std::nullptr_t, Args args) {
    return MessageBySource(code, nullptr, args);
}

std::string ZVExceptionHelper::CreateErrorMessage(std::int32_t code, std::string message, OptionalArgs args) {
    std::string line = CodePrefix(code);
    // With no message there are no placeholders to fill, so the args are listed instead: code 7
    // with an empty vector gives "[7] [message_not_defined] [args:]".
    if (message.empty()) {
        line += "[message_not_defined]";
        line += ArrayToString(args);
    } else if (args) {
        // Only the message is formatted; the code prefix is already in the line and stays as it
        // is.
        line += Base::Format(message, *args);
    } else {
        line += message;
    }
    return line;
}

std::string ZVExceptionHelper::CreateErrorMessage(std::int32_t code, const Base::ExceptionInfo& exception,
                                                  OptionalArgs args) {
    // The prefix ends in a space and the args text starts with one, so code 7 with an empty vector
    // begins "[7]  [args:], " and with nullopt "[7] , ".
    std::string line = CodePrefix(code);
    line += ArrayToString(args);
    line += ", ";
    line += exception.ToString();
    return line;
}

ZVException ZVExceptionHelper::CreateException(std::int32_t code, const std::type_info& source, Args args) {
    return ZVException(code, CreateErrorMessage(code, source, std::move(args)));
}

// A bare nullptr also converts to std::exception_ptr; this exact match keeps such a call in the
// source form.
ZVException ZVExceptionHelper::CreateException(std::int32_t code, std::nullptr_t, Args args) {
    return ZVException(code, CreateErrorMessage(code, nullptr, std::move(args)));
}

ZVException ZVExceptionHelper::CreateException(std::int32_t code, std::string message, OptionalArgs args) {
    return ZVException(code, CreateErrorMessage(code, std::move(message), std::move(args)));
}

ZVException ZVExceptionHelper::CreateException(std::int32_t code, const Base::ExceptionInfo& exception,
                                               OptionalArgs args) {
    // Passes the pointer on as the root exception, so the original can still be rethrown and not
    // just read as text.
    return ZVException(code, CreateErrorMessage(code, exception, std::move(args)), exception.ptr);
}

ZVException ZVExceptionHelper::CreateException(std::int32_t code, const std::exception& exception,
                                               OptionalArgs args) {
    return CreateException(code, Base::ExceptionInfo::From(exception), std::move(args));
}

ZVException ZVExceptionHelper::CreateException(std::int32_t code, std::exception_ptr exception,
                                               OptionalArgs args) {
    return CreateException(code, Base::ExceptionInfo::From(std::move(exception)), std::move(args));
}

// Keeps absent and empty apart: nullopt gives "", an empty vector " [args:]", and the numbers 1
// and 2 " [args:1, 2]".
std::string ZVExceptionHelper::ArrayToString(const OptionalArgs& args) {
    if (!args) {
        return {};
    }
    std::string out = " [args:";
    for (std::size_t i = 0; i < args->size(); ++i) {
        if (i > 0) {
            out += ", ";
        }
        (*args)[i].AppendTo(out, {});
    }
    out += "]";
    return out;
}

}  // namespace Corvane::Framework::Core::Exceptions
