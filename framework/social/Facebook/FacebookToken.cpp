/*
 * Holds the one SDK token a login yields and serves it according to the kind set by the
 * constructor that was chosen.
 */
#include "framework/social/Facebook/FacebookToken.h"

#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

FacebookToken::FacebookToken(std::shared_ptr<const Sdk::AccessToken> accessToken)
    : accessToken_(std::move(accessToken)), isLimitedLogin_(false) {}

FacebookToken::FacebookToken(std::shared_ptr<const Sdk::AuthenticationToken> authenticationToken)
    : authenticationToken_(std::move(authenticationToken)), isLimitedLogin_(true) {}

std::shared_ptr<const void> FacebookToken::GetTokenObject(const std::type_info& type) const {
    if (isLimitedLogin_) {
        // The type has to match exactly, because the typed template casts the untyped pointer back
        // without a check. Asking a limited login for an access token gives null.
        return type == typeid(Sdk::AuthenticationToken) ? std::shared_ptr<const void>(authenticationToken_)
                                                        : nullptr;
    }
    return type == typeid(Sdk::AccessToken) ? std::shared_ptr<const void>(accessToken_) : nullptr;
}

std::string FacebookToken::GetTokenString() const {
    if (isLimitedLogin_) {
        // A null token gives an empty string instead of a null dereference.
        return authenticationToken_ ? authenticationToken_->TokenString : std::string();
    }
    return accessToken_ ? accessToken_->TokenString : std::string();
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
