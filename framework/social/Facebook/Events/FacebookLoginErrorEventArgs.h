/*
 * Carries the details of a failed login to its handlers: the base class takes the optional
 * message, and this type adds the reason.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "framework/social/Facebook/Events/FacebookErrorEventArgs.h"
#include "framework/social/Facebook/LoginFailureReason.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events {

// The argument of the failed-login event.
class FacebookLoginErrorEventArgs final : public FacebookErrorEventArgs {
public:
    FacebookLoginErrorEventArgs(LoginFailureReason failureReason, std::optional<std::string> errorMessage)
        : FacebookErrorEventArgs(std::move(errorMessage)), failureReason(failureReason) {}

    // Public and not const, so handlers read it directly, without a getter.
    LoginFailureReason failureReason;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events
