/*
 * Runs the login flow of AbstractLogin with the SDK's read-permission call plugged in.
 */
#include "framework/social/Facebook/Requests/LoginWithReadPermissions.h"

#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

LoginWithReadPermissions::LoginWithReadPermissions(const std::vector<std::string>& scope, bool limitedLogin,
                                                   SuccessCallback success, FailureCallback failure)
    : AbstractLogin(scope, limitedLogin, std::move(success), std::move(failure),
                    Logging::Logger::Factory::Create<LoginWithReadPermissions>()) {
    // The SDK callback is left as a parameter for Start to fill in. Since scope is held by
    // reference, a run after the caller's vector is gone would read a dangling reference.
    Start(scope, [&scope](Sdk::ISocialSdk& sdk, Sdk::ISocialSdk::LoginCallback callback) {
        sdk.LogInWithReadPermissions(scope, std::move(callback));
    });
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
