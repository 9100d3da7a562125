#pragma once

#include <string>
#include <vector>

#include "framework/social/Facebook/AbstractLogin.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// A login asking for read permissions; the constructor starts it.
class LoginWithReadPermissions final : public AbstractLogin {
public:
    LoginWithReadPermissions(const std::vector<std::string>& scope, bool limitedLogin,
                             SuccessCallback success, FailureCallback failure);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
