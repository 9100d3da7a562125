#pragma once

#include <memory>

#include "framework/social/Facebook/IFacebookToken.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events {

// The argument of the completed-login event: the token of the login, or none.
class FacebookLoginEventArgs final {
public:
    std::shared_ptr<IFacebookToken> CurrentToken;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events
