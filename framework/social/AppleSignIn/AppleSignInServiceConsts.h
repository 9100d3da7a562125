#pragma once

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// The constants of the sign-in service; none yet.
class AppleSignInServiceConsts {};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
