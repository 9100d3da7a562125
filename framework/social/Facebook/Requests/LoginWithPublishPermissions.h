#pragma once

#include <string>
#include <vector>

#include "framework/social/Facebook/AbstractLogin.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

// A login asking for publish permissions (a limited login asks as the read login does); the
// constructor starts it.
class LoginWithPublishPermissions final : public AbstractLogin {
public:
    LoginWithPublishPermissions(const std::vector<std::string>& scope, bool limitedLogin,
                                SuccessCallback success, FailureCallback failure);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
