#pragma once

#include <optional>
#include <string>

#include "framework/social/AppleSignIn/AppleSignInErrors.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Events {

// The argument of the sign-in error event.
class AppleSignInErrorEventArgs final {
public:
    // Without a message the error's description is the message.
    AppleSignInErrorEventArgs(AppleSignInErrors error, std::optional<std::string> errorMessage)
        : Error(error),
          ErrorMessage(errorMessage ? std::move(*errorMessage)
                                    : AppleSignInErrorsExtension::GetDescription(error)) {}

    AppleSignInErrors Error;
    std::string ErrorMessage;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Events
