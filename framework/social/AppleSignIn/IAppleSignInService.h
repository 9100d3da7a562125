#pragma once

#include "framework/core/Services/Base/IService.h"
#include "framework/social/AppleSignIn/IAppleSignIn.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// The key under which the sign-in service would be registered.
class IAppleSignInService : public IAppleSignIn, public Core::Services::Base::IService {};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
