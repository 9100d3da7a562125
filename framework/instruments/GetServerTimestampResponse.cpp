/*
 * Builds the validation text from timestamp and secret alone, so 5 and "s" give "5-s"; reading and
 * writing JSON is left to the base class.
 */
#include "framework/instruments/GetServerTimestampResponse.h"

#include "base/Text.h"

namespace Corvane::Framework::Services::Instruments {

std::optional<std::string> GetServerTimestampResponse::CreateValidationString(
    const std::string& sharedSecret) const {
    std::string text;
    Base::AppendInt(text, responseTimestamp);
    text += '-';
    text += sharedSecret;
    return text;
}

}  // namespace Corvane::Framework::Services::Instruments
