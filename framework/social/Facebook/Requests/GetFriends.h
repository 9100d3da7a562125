#pragma once

#include <functional>
#include <string>

#include "framework/social/Facebook/FBUser.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// The player's friends (the first page of the reply); the constructor starts the request. Exactly
// one callback runs: at once under limited login, which cannot reach the friends, else when the
// graph reply comes.
class GetFriends final {
public:
    using SuccessCallback = std::function<void(const FBUserList& friends)>;
    using FailureCallback = std::function<void(const std::string& error)>;

    static constexpr const char* Query = "me/friends";

    GetFriends(bool limitedLogin, SuccessCallback success, FailureCallback failure);

    // The friends of a reply, in reply order, or false with the parse-error text.
    [[nodiscard]] static bool ParseFriends(const std::string& raw, FBUserList& friends, std::string& error);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
