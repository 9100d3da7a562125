/*
 * Defines the contract for logging a player in and out, reading the loaded profile and friends,
 * and sending app requests. Outcomes reach the caller in two ways: through callbacks passed to a
 * single call, and through events, each with an add and a remove method. The getters give what is
 * held at that moment and can be empty, so callers test the result or wait for the matching load
 * event. The score and picture plug-ins come in through virtual bases, so a derived interface can
 * name those bases again and still hold one copy of each.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/Event.h"
#include "framework/social/Facebook/Events/FacebookErrorEventArgs.h"
#include "framework/social/Facebook/Events/FacebookLoginErrorEventArgs.h"
#include "framework/social/Facebook/Events/FacebookLoginEventArgs.h"
#include "framework/social/Facebook/FBUser.h"
#include "framework/social/Facebook/IFacebookPictures.h"
#include "framework/social/Facebook/IFacebookScores.h"
#include "framework/social/Facebook/IFacebookToken.h"
#include "framework/social/Facebook/LoginFailureReason.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// Login to the social network, the player's profile and friends, tokens and app requests. Events
// may be subscribed to and unsubscribed from on any thread; they are raised on the main thread.
class IFacebook : public virtual IFacebookScores, public virtual IFacebookPictures {
public:
    using LoginHandler =
        ::Base::Callback<void(IFacebook& sender, const Events::FacebookLoginEventArgs& args)>;
    using LoginErrorHandler =
        ::Base::Callback<void(IFacebook& sender, const Events::FacebookLoginErrorEventArgs& args)>;
    using ErrorHandler =
        ::Base::Callback<void(IFacebook& sender, const Events::FacebookErrorEventArgs& args)>;
    using PlainHandler = ::Base::Callback<void(IFacebook& sender)>;

    using SuccessCallback = std::function<void()>;
    using LoginFailureCallback = std::function<void(LoginFailureReason reason)>;
    using AppRequestCompleteCallback = std::function<void(const std::vector<std::string>& recipientIds)>;

    virtual void AddOnLoggedIn(const LoginHandler& handler) = 0;
    // Removal takes a handler and not a subscription id, so a subscriber has to keep the handler
    // it added.
    virtual void RemoveOnLoggedIn(const LoginHandler& handler) = 0;
    virtual void AddOnLoginFailed(const LoginErrorHandler& handler) = 0;
    virtual void RemoveOnLoginFailed(const LoginErrorHandler& handler) = 0;
    // Passes only the sender, so a handler reads the loaded profile through GetMe; the failure
    // event adds an argument object.
    virtual void AddOnSelfLoad(const PlainHandler& handler) = 0;
    virtual void RemoveOnSelfLoad(const PlainHandler& handler) = 0;
    virtual void AddOnSelfLoadFailed(const ErrorHandler& handler) = 0;
    virtual void RemoveOnSelfLoadFailed(const ErrorHandler& handler) = 0;
    virtual void AddOnFriendsLoad(const PlainHandler& handler) = 0;
    virtual void RemoveOnFriendsLoad(const PlainHandler& handler) = 0;
    virtual void AddOnFriendsLoadFailed(const ErrorHandler& handler) = 0;
    virtual void RemoveOnFriendsLoadFailed(const ErrorHandler& handler) = 0;
    virtual void AddOnLoggedOut(const PlainHandler& handler) = 0;
    virtual void RemoveOnLoggedOut(const PlainHandler& handler) = 0;
    virtual void AddOnScoreUpdate(const PlainHandler& handler) = 0;
    virtual void RemoveOnScoreUpdate(const PlainHandler& handler) = 0;
    virtual void AddOnInitComplete(const PlainHandler& handler) = 0;
    virtual void RemoveOnInitComplete(const PlainHandler& handler) = 0;

    virtual void Initialize() = 0;
    // Either callback may be empty.
    virtual void Login(SuccessCallback success, LoginFailureCallback failure) = 0;
    // Takes no callbacks, so the caller relies on the events or the state queries to learn the
    // outcome.
    virtual void Login() = 0;
    // Both parameters have the same type, so swapped arguments still compile. Unlike a failed
    // login, a failed logout passes no reason.
    virtual void Logout(SuccessCallback success, SuccessCallback failure) = 0;
    virtual void Logout() = 0;
    virtual bool IsLoggedIn() = 0;
    virtual bool IsLimitedLoginActive() = 0;
    virtual bool IsBound() = 0;
    // The player's own profile, none until loaded.
    virtual FBUserPtr GetMe() = 0;
    // The friend of that id, none when unknown or no friend list is loaded.
    virtual FBUserPtr GetFriend(const std::string& id) = 0;
    // The friend list, none until loaded.
    virtual std::shared_ptr<const FBUserList> GetFriends() = 0;
    virtual void UpdateFBScore() = 0;
    virtual std::optional<std::string> GetCurrentAccessToken() = 0;
    // Covers both login kinds. Check IsLimitedLoginAuthenticationToken before asking the result
    // for a particular SDK type, as the wrong type gives null.
    virtual std::shared_ptr<IFacebookToken> GetCurrentToken() = 0;
    virtual std::optional<std::string> GetUserId() = 0;
    virtual void RefreshFriends() = 0;
    // The optional parameters let an implementation tell an argument left out from an empty list.
    // The ordered JSON type keeps keys in insertion order, and onFail receives no reason.
    virtual void SendAppRequest(const std::string& message,
                                const std::optional<std::vector<std::string>>& friendIds,
                                const std::optional<nlohmann::ordered_json>& payload,
                                const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                                const std::optional<std::vector<std::string>>& excludeIds,
                                AppRequestCompleteCallback onComplete, SuccessCallback onFail) = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
