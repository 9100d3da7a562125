#pragma once

#include <memory>

#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Events {

// The argument of the signed-in event: the platform-account credential as received, none when the
// credential was of another kind.
class AppleSignInLoginEventArgs final {
public:
    std::shared_ptr<const Plugin::AppleIDCredential> AppleIdCredential;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Events
