/*
 * Renders an error as single-line JSON whose members keep the order of the assignments; an absent
 * detail message or root exception is written as null, not left out.
 */
#include "framework/core/Exceptions/ZVError.h"

#include <nlohmann/json.hpp>

#include "base/Value.h"

namespace Corvane::Framework::Core::Exceptions {

std::string ZVError::ToString() const {
    nlohmann::ordered_json json;
    json["ErrorCode"] = ErrorCode;
    json["SubErrorCode"] = SubErrorCode;
    json["ErrorMessage"] = ErrorMessage;
    json["DetailMessage"] = DetailMessage ? nlohmann::ordered_json(*DetailMessage) : nlohmann::ordered_json();
    json["RootException"] = RootException
                                ? nlohmann::ordered_json(Base::ExceptionInfo::From(RootException).ToString())
                                : nlohmann::ordered_json();
    // Ill-formed UTF-8 in a message is replaced with U+FFFD; the default handler would throw while
    // an error is being reported.
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace Corvane::Framework::Core::Exceptions
