/*
 * Feeds the shared login flow of AbstractLogin with the SDK's publish-permission call, handing the
 * base the scope, the limited flag and both callbacks.
 */
#include "framework/social/Facebook/Requests/LoginWithPublishPermissions.h"

#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

LoginWithPublishPermissions::LoginWithPublishPermissions(const std::vector<std::string>& scope,
                                                         bool limitedLogin, SuccessCallback success,
                                                         FailureCallback failure)
    : AbstractLogin(scope, limitedLogin, std::move(success), std::move(failure),
                    Logging::Logger::Factory::Create<LoginWithPublishPermissions>()) {
    // The lambda borrows scope, so it may run only while the caller's vector is alive.
    Start(scope, [&scope](Sdk::ISocialSdk& sdk, Sdk::ISocialSdk::LoginCallback callback) {
        sdk.LogInWithPublishPermissions(scope, std::move(callback));
    });
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
