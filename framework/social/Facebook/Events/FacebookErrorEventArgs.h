/*
 * Carries the optional message of a failure to the handlers of an event.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events {

// The argument of the social service's failure events.
class FacebookErrorEventArgs {
public:
    // The name inside std::move is the parameter, which hides the member.
    explicit FacebookErrorEventArgs(std::optional<std::string> errorMessage)
        : errorMessage(std::move(errorMessage)) {}
    // Declaring the destructor and the copies leaves the class without move operations, so moving
    // one copies its message.
    virtual ~FacebookErrorEventArgs() = default;
    FacebookErrorEventArgs(const FacebookErrorEventArgs&) = default;
    FacebookErrorEventArgs& operator=(const FacebookErrorEventArgs&) = default;

    std::optional<std::string> errorMessage;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events
