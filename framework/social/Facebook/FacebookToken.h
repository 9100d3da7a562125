/*
 * Adapts either kind of SDK login token to one interface, with a flag telling which of the two
 * stored pointers to read.
 */
#pragma once

#include <memory>
#include <string>
#include <typeinfo>

#include "framework/social/Facebook/IFacebookToken.h"
#include "framework/social/Facebook/Sdk/ISocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

class FacebookToken final : public IFacebookToken {
public:
    // A standard login's token.
    explicit FacebookToken(std::shared_ptr<const Sdk::AccessToken> accessToken);
    // A limited login's token.
    explicit FacebookToken(std::shared_ptr<const Sdk::AuthenticationToken> authenticationToken);

    // Overriding this name hides the base's typed template, so the using declaration that follows
    // is needed for typed calls on this class.
    std::shared_ptr<const void> GetTokenObject(const std::type_info& type) const override;
    using IFacebookToken::GetTokenObject;
    std::string GetTokenString() const override;
    bool IsLimitedLoginAuthenticationToken() const override { return isLimitedLogin_; }

private:
    std::shared_ptr<const Sdk::AccessToken> accessToken_;
    std::shared_ptr<const Sdk::AuthenticationToken> authenticationToken_;
    // Set by the constructor, so the kind stays known even when the pointer it was given is null.
    bool isLimitedLogin_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
