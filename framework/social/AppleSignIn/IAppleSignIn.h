#pragma once

#include <functional>
#include <memory>

#include "base/Event.h"
#include "framework/social/AppleSignIn/AppleUser.h"
#include "framework/social/AppleSignIn/Events/AppleSignInErrorEventArgs.h"
#include "framework/social/AppleSignIn/Events/AppleSignInLoginEventArgs.h"
#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// Sign-in with the platform account. Events may be subscribed to and unsubscribed from on any
// thread; they are raised on the main thread.
class IAppleSignIn {
public:
    using LoginHandler =
        ::Base::Callback<void(IAppleSignIn& sender, const Events::AppleSignInLoginEventArgs& args)>;
    using ErrorHandler =
        ::Base::Callback<void(IAppleSignIn& sender, const Events::AppleSignInErrorEventArgs& args)>;
    using PlainHandler = ::Base::Callback<void(IAppleSignIn& sender)>;

    using SuccessCallback = std::function<void()>;
    // Told whether the player cancelled.
    using LoginFailureCallback = std::function<void(bool cancelled)>;
    using FailureCallback = std::function<void()>;
    using CredentialStateCallback = std::function<void(Plugin::CredentialState state)>;

    virtual ~IAppleSignIn() = default;

    virtual void AddOnLoggedIn(const LoginHandler& handler) = 0;
    virtual void RemoveOnLoggedIn(const LoginHandler& handler) = 0;
    virtual void AddOnError(const ErrorHandler& handler) = 0;
    virtual void RemoveOnError(const ErrorHandler& handler) = 0;
    virtual void AddOnLoggedOut(const PlainHandler& handler) = 0;
    virtual void RemoveOnLoggedOut(const PlainHandler& handler) = 0;
    virtual void AddOnInitComplete(const PlainHandler& handler) = 0;
    virtual void RemoveOnInitComplete(const PlainHandler& handler) = 0;
    virtual void AddOnCredentialsRevoked(const PlainHandler& handler) = 0;
    virtual void RemoveOnCredentialsRevoked(const PlainHandler& handler) = 0;

    virtual void Initialize() = 0;
    virtual void Login(SuccessCallback success, LoginFailureCallback failure) = 0;
    virtual void Login() = 0;
    // The failure callback is never called.
    virtual void Logout(SuccessCallback success, FailureCallback failure) = 0;
    virtual void Logout() = 0;
    virtual void GetIdCredentialState(CredentialStateCallback success, FailureCallback failure) = 0;
    virtual void GetIdCredentialState() = 0;
    virtual bool IsBound() = 0;
    // Valid after Initialize.
    virtual bool IsSupported() = 0;
    // The signed-in user, none until a sign-in succeeds.
    virtual std::shared_ptr<AppleUser> GetMe() = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
