#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// The service's sign-in errors.
enum class AppleSignInErrors : std::int32_t {
    Unknown = 0,
    Canceled = 1,
    InvalidResponse = 2,
    NotHandled = 3,
    Failed = 4,
};
BASE_ENUM_NAMES(AppleSignInErrors, Unknown, Canceled, InvalidResponse, NotHandled, Failed)

class AppleSignInErrorsExtension {
public:
    // The plugin's authorisation error codes, 1000 to 1004.
    static constexpr int FirstAdapterErrorCode = 1000;
    static constexpr int CanceledAdapterErrorCode = 1001;
    static constexpr int LastAdapterErrorCode = 1004;

    // The text of the error; a value outside the enumeration logs a warning and gets the text of
    // Unknown.
    static std::string GetDescription(AppleSignInErrors error);
    // The error of a plugin code: the code minus 1000; a code outside 1000 to 1004 logs a warning and
    // gives Unknown.
    static AppleSignInErrors ToInternalError(int adapterErrorCode);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
