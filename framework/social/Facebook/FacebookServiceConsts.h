#pragma once

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

class FacebookServiceConsts {
public:
    // Key (a bool) of the social-network configuration context: ask for the detailed profile.
    static constexpr const char* FacebookDetailedProfileFlag = "FacebookDetailedProfileFlag";
    static constexpr const char* UserFriendsPermission = "user_friends";
    static constexpr const char* PublicProfilePermission = "public_profile";
    static constexpr const char* LimitedLoginApiRestrictionError =
        "Cannot make the Graph call due the Limited Login active";
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
