#pragma once

#include <memory>
#include <string>
#include <typeinfo>

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// The token of the current login: the SDK's access token of a standard login or its authentication
// token of a limited login.
class IFacebookToken {
public:
    virtual ~IFacebookToken() = default;

    // The SDK's token object when it is of the requested type (Sdk::AccessToken or
    // Sdk::AuthenticationToken), else none.
    template <class T>
    std::shared_ptr<const T> GetTokenObject() const {
        return std::static_pointer_cast<const T>(GetTokenObject(typeid(T)));
    }
    virtual std::shared_ptr<const void> GetTokenObject(const std::type_info& type) const = 0;
    virtual std::string GetTokenString() const = 0;
    virtual bool IsLimitedLoginAuthenticationToken() const = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
