/*
 * Carries the identity taken from the credential of a successful sign-in.
 */
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// The signed-in user.
class AppleUser {
public:
    AppleUser(std::string userId, std::string name, std::optional<std::string> email)
        : Name(std::move(name)), UserId(std::move(userId)), Email(std::move(email)) {}

    std::string Name;
    // Empty when the sign-in delivered no credential; credential-state requests then fail without
    // asking the plugin.
    std::string UserId;
    std::optional<std::string> Email;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
