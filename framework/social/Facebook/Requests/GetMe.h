#pragma once

#include <functional>
#include <string>

#include "framework/social/Facebook/FBUser.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// The player's own profile; the constructor starts the request. Exactly one callback runs: at once
// under limited login (the SDK's profile), else when the graph reply comes.
class GetMe final {
public:
    using SuccessCallback = std::function<void(const FBUserPtr& user)>;
    using FailureCallback = std::function<void(const std::string& error)>;

    static constexpr const char* ShortQuery = "/me";
    static constexpr const char* DetailedQuery =
        "/me?fields=id,cover,name,first_name,middle_name,last_name,age_range,link,gender,locale,picture,"
        "timezone,updated_time,verified,currency,installed,install_type,email";

    GetMe(bool limitedLogin, SuccessCallback success, FailureCallback failure, bool detailed);

    // The user of a profile reply, or false with the parse-error text.
    [[nodiscard]] static bool ParseUser(const std::string& raw, FBUser& user, std::string& error);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
