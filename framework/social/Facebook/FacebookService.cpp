/*
 * Runs a social-network session on top of the SDK and reports its progress through events. Control
 * passes along a chain of callbacks: the end of SDK initialisation takes over an existing login or
 * starts one, a completed login loads the player's profile, and a loaded profile leads to the
 * friends. The results stay in self_ and friends_, from which the getters answer without a
 * request. Whether limited login is active is settled in the constructor and decides which SDK
 * object supplies the token, user id and permissions. Start has to register the CCPA listener
 * before a login completes, because that step looks it up.
 */
#include "framework/social/Facebook/FacebookService.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "base/Value.h"
#include "framework/core/Context/Context.h"
#include "framework/core/Services/Base/ServiceBatch.h"
#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/interfaces/Core/Compliance/IQNDLCoreComplianceService.h"
#include "framework/social/Facebook/ApiPlugins/Picture/PictureImplementation.h"
#include "framework/social/Facebook/ApiPlugins/Score/ScoreImplementation.h"
#include "framework/social/Facebook/FacebookServiceConsts.h"
#include "framework/social/Facebook/FacebookToken.h"
#include "framework/social/Facebook/Requests/GetFriends.h"
#include "framework/social/Facebook/Requests/GetMe.h"
#include "framework/social/Facebook/Requests/LoginWithReadPermissions.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"
#include "framework/social/NetworkReachability.h"
#include "framework/social/SocialNetworkServicesConsts.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

using Core::Services::Base::ServiceBatch;
using Core::Services::Base::ServiceLocator;

namespace {

bool Contains(const std::vector<std::string>& list, const std::string& value) {
    return std::find(list.begin(), list.end(), value) != list.end();
}

// A text that may be none, as a log argument (none is the empty value).
::Base::Value TextArg(const std::optional<std::string>& text) {
    return text ? ::Base::Value(*text) : ::Base::Value();
}

std::string MessageOf(std::exception_ptr error) {
    return ::Base::ExceptionInfo::From(error).message;
}

bool ReadDetailedProfileFlag() {
    Core::Context::Context& context = Core::Context::Context::GetInstance();
    if (!context.ContainsData(SocialNetworkServicesConsts::ContextName,
                              FacebookServiceConsts::FacebookDetailedProfileFlag)) {
        return false;
    }
    return context
        .GetData(SocialNetworkServicesConsts::ContextName, FacebookServiceConsts::FacebookDetailedProfileFlag)
        .Get<bool>();
}

}  // namespace

// The tracking consent is sampled once here, so a later change of it does not switch an existing
// service between limited and standard login.
FacebookService::FacebookService(std::optional<std::vector<std::string>> readPermissions,
                                 std::optional<std::vector<std::string>> publishPermissions,
                                 bool disableLimitedLogin)
    : AbstractService(nullptr, {}),
      disableLimitedLogin_(disableLimitedLogin),
      requiresLimitedLogin_(ServiceLocator::Instance()
                                .GetService<Core::Compliance::IQNDLCoreComplianceService>()
                                ->IsAppleAppTrackingTransparencyConsentDeniedOrRestricted()),
      limitedLoginAllowedPermissions_{"gaming_profile", "gaming_user_picture", "email", "public_profile"},
      lifetime_(std::make_shared<int>(0)) {
    // Filtered in the body, not in the initialiser list: the permission lists are declared before
    // the two login flags and the allowed list, so those would not be set yet when
    // FilterPermissions reads them.
    readPermissions_ = FilterPermissions(std::move(readPermissions));
    publishPermissions_ = FilterPermissions(std::move(publishPermissions));
    logger().Debug(IsLimitedLoginActive() ? "Facebook will use Limited Login."
                                          : "Facebook will use Standard Login.");
    score_ = std::make_shared<ApiPlugins::Score::ScoreImplementation>(*this);
    picture_ = std::make_shared<ApiPlugins::Picture::PictureImplementation>(*this);
    detailedProfileFlag_ = ReadDetailedProfileFlag();
}

// lifetime_ is the last declared member and so the first destroyed: callbacks find it expired
// before the other members go.
FacebookService::~FacebookService() = default;

// Keeps the order of the list. Under limited login, "email" followed by a permission outside the
// allowed list gives just "email" and one warning; under standard login both pass unchanged.
std::vector<std::string> FacebookService::FilterPermissions(
    std::optional<std::vector<std::string>> permissions) {
    if (!permissions) {
        return {};
    }
    if (!IsLimitedLoginActive()) {
        return std::move(*permissions);
    }
    std::vector<std::string> kept;
    for (std::string& permission : *permissions) {
        if (Contains(limitedLoginAllowedPermissions_, permission)) {
            kept.push_back(std::move(permission));
        } else {
            logger().Warn("{0} permission removed from your requesting list due to limited login",
                          permission);
        }
    }
    return kept;
}

void FacebookService::Start() {
    ServiceLocator& locator = ServiceLocator::Instance();
    // Makes a repeated Start harmless to the registration: the listener already in place stays.
    if (locator.HasService<FacebookCoreCCPAListenerService>()) {
        return;
    }
    // Without a final step the result is always true.
    (void)locator.LoadServices(ServiceBatch().Add<FacebookCoreCCPAListenerService>(
        std::make_shared<FacebookCoreCCPAListenerService>()));
}

void FacebookService::Initialize() {
    logger().Debug("Initiating...");
    StartSdkInit();
}

void FacebookService::StartSdkInit() {
    // The callback holds this as a bare pointer, so the weak copy has to be tested before a member
    // is touched. A strong copy would keep the count above zero and the test would not notice the
    // destruction.
    std::weak_ptr<int> alive = lifetime_;
    Sdk::SocialSdk::Current()->Init([this, alive] {
        if (!alive.expired()) {
            OnInitCompleteStep();
        }
    });
}

void FacebookService::OnInitCompleteStep() {
    logger().Debug("Init completed");
    // Raised before the login check, so init-complete handlers run ahead of the logged-in event.
    onInitComplete_.Raise(static_cast<IFacebook&>(*this));
    // A login the SDK still holds takes the same path as a fresh one, so subscribers get the
    // logged-in event and the profile is loaded in both cases.
    if (Sdk::SocialSdk::Current()->IsLoggedIn()) {
        OnLoginCompleted();
        return;
    }
    logger().Debug("User is not logged in");
    // The flag is true after a completed login and false after a logout, so a player who logged
    // out is not logged in again here. A failed login leaves it as it was, and the next
    // initialisation can try again.
    if (persistencyService_->GetBool(FacebookBoundKey, false) && NetworkReachability::IsReachable()) {
        logger().Debug("Will login");
        Login(nullptr, nullptr);
    }
}

void FacebookService::Login(SuccessCallback success, LoginFailureCallback failure) {
    if (!Sdk::SocialSdk::Current()->IsInitialized()) {
        logger().Debug("Not yet initialized. Will init again!");
        // The login is not resumed afterwards: when initialisation ends, OnInitCompleteStep goes
        // by the SDK's login state and the bound flag, not by this call.
        StartSdkInit();
        return;
    }
    logger().Debug("Login in progress...");
    std::weak_ptr<int> alive = lifetime_;
    Requests::LoginWithReadPermissions request(
        readPermissions_, IsLimitedLoginActive(),
        [this, alive, success = std::move(success)] {
            if (alive.expired()) {
                return;
            }
            // Runs before the caller's callback, so the bound flag is stored and the logged-in
            // event raised by then. It catches its own exceptions, so success is called even when
            // one of its steps threw.
            OnLoginCompleted();
            if (success) {
                success();
            }
        },
        [this, alive, failure = std::move(failure)](LoginFailureReason reason,
                                                    const std::optional<std::string>& message) {
            if (alive.expired()) {
                return;
            }
            // The event comes first here too. The message goes to the log and the event; the
            // caller's callback gets the reason alone.
            OnLoginFailedStep(reason, message);
            if (failure) {
                failure(reason);
            }
        });
}

void FacebookService::OnLoginCompleted() {
    // One block guards all the steps: an exception in one is logged and the later ones are
    // skipped. Without a registered listener, for example, the lookup below throws and the profile
    // is not loaded.
    try {
        logger().Debug("Login complete");
        // Stored first, so that a failure in a later step does not lose the fact that the player
        // logged in.
        persistencyService_->SetBool(FacebookBoundKey, true, false);
        // Spares building a token when nobody listens.
        if (onLoggedIn_.HasHandlers()) {
            Events::FacebookLoginEventArgs args;
            args.CurrentToken = GetCurrentToken();
            onLoggedIn_.Raise(static_cast<IFacebook&>(*this), args);
        }
        // Called on each completed login; the listener's own persisted flag limits the real work
        // to the first time.
        ServiceLocator::Instance().GetService<FacebookCoreCCPAListenerService>()->RunPostFacebookInit();
        if (HasPermissions(FacebookServiceConsts::PublicProfilePermission)) {
            LoadSelf();
        }
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().Error("Facebook Login Completed event got unexpected exception: {0}", MessageOf(error),
                       error);
    }
}

void FacebookService::OnLoginFailedStep(LoginFailureReason reason,
                                        const std::optional<std::string>& message) {
    // Exceptions stop here, so that Login can still call the caller's failure callback afterwards.
    try {
        // The read permissions reported are those asked for, after the filter, not those granted.
        logger().Warn(
            "Facebook failed to log in. failure reason: {0}. Has read permissions: {1}. Error Message: {2}",
            reason, readPermissions_.empty() ? "NO" : "YES", TextArg(message));
        onLoginFailed_.Raise(static_cast<IFacebook&>(*this),
                             Events::FacebookLoginErrorEventArgs(reason, message));
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().Error("Facebook Login Failed event got unexpected exception: {0}", MessageOf(error), error);
    }
}

void FacebookService::Logout(SuccessCallback success, SuccessCallback failure) {
    // Covers the SDK call alone. When it throws, the bound flag stays set, no logged-out event is
    // raised and failure is called instead of success.
    try {
        logger().Debug("Logout in progress...");
        Sdk::SocialSdk::Current()->LogOut();
    } catch (...) {
        const std::exception_ptr error = std::current_exception();
        logger().Error("Facebook logout call got unexpected exception: {0}", MessageOf(error), error);
        if (failure) {
            failure();
        }
        return;
    }
    // Without this, the next initialisation would log the player in again.
    persistencyService_->SetBool(FacebookBoundKey, false, false);
    onLoggedOut_.Raise(static_cast<IFacebook&>(*this));
    if (success) {
        success();
    }
}

bool FacebookService::IsLoggedIn() {
    return Sdk::SocialSdk::Current()->IsLoggedIn();
}

// Can be true while IsLoggedIn is false: the flag is persisted and outlives a login that the SDK
// has lost.
bool FacebookService::IsBound() {
    return persistencyService_->GetBool(FacebookBoundKey, false);
}

FBUserPtr FacebookService::GetFriend(const std::string& id) {
    // No list has been loaded yet, which the caller cannot tell from an unknown id, as both give
    // null.
    if (!friends_) {
        return nullptr;
    }
    for (const FBUserPtr& user : *friends_) {
        if (user && user->Id() == id) {
            return user;
        }
    }
    return nullptr;
}

// Both kinds of SDK token are wrapped in the same class, so callers need not know which login is
// active. Null means that the SDK holds no token of the active kind.
std::shared_ptr<IFacebookToken> FacebookService::GetCurrentToken() {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    if (IsLimitedLoginActive()) {
        std::shared_ptr<const Sdk::AuthenticationToken> token = sdk->CurrentAuthenticationToken();
        return token ? std::make_shared<FacebookToken>(std::move(token)) : nullptr;
    }
    std::shared_ptr<const Sdk::AccessToken> token = sdk->CurrentAccessToken();
    return token ? std::make_shared<FacebookToken>(std::move(token)) : nullptr;
}

// Under limited login the text comes from the authentication token, despite the method's name.
std::optional<std::string> FacebookService::GetCurrentAccessToken() {
    std::shared_ptr<IFacebookToken> token = GetCurrentToken();
    return token ? std::optional<std::string>(token->GetTokenString()) : std::nullopt;
}

std::optional<std::string> FacebookService::GetUserId() {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    if (IsLimitedLoginActive()) {
        std::shared_ptr<const Sdk::Profile> profile = sdk->CurrentProfile();
        // The profile's own id is optional, so the result can be none even when a profile exists.
        return profile ? profile->UserID : std::nullopt;
    }
    std::shared_ptr<const Sdk::AccessToken> token = sdk->CurrentAccessToken();
    return token ? std::optional<std::string>(token->UserId) : std::nullopt;
}

bool FacebookService::HasPermissions(const std::string& permission) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    if (!IsLimitedLoginActive()) {
        std::shared_ptr<const Sdk::AccessToken> token = sdk->CurrentAccessToken();
        return token && Contains(token->Permissions, permission);
    }
    if (permission == FacebookServiceConsts::PublicProfilePermission) {
        std::shared_ptr<const Sdk::Profile> profile = sdk->CurrentProfile();
        return profile && profile->Name.has_value();
    }
    // The lists hold what passed the constructor's filter, so a permission removed there is
    // reported as missing. For "email" the result is true if either list asked for it, whether or
    // not the player granted it.
    return Contains(readPermissions_, permission) || Contains(publishPermissions_, permission);
}

void FacebookService::LoadSelf() {
    std::weak_ptr<int> alive = lifetime_;
    Requests::GetMe request(
        IsLimitedLoginActive(),
        [this, alive](const FBUserPtr& user) {
            if (alive.expired()) {
                return;
            }
            // Stored before the event, so that a handler calling GetMe gets the new profile.
            self_ = user;
            onSelfLoad_.Raise(static_cast<IFacebook&>(*this));
            // Friends are requested after the profile event, and not at all when the profile
            // request fails.
            if (HasPermissions(FacebookServiceConsts::UserFriendsPermission)) {
                LoadFriends();
            }
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) {
                return;
            }
            // self_ is left alone on failure, so GetMe keeps returning the last loaded profile, or
            // null if there was none.
            logger().Warn("An error occurred while loading FB 'me' info: {0}", error);
            onSelfLoadFailed_.Raise(static_cast<IFacebook&>(*this), Events::FacebookErrorEventArgs(error));
        },
        detailedProfileFlag_);
}

void FacebookService::LoadFriends() {
    std::weak_ptr<int> alive = lifetime_;
    Requests::GetFriends request(
        IsLimitedLoginActive(),
        [this, alive](const FBUserList& friends) {
            if (alive.expired()) {
                return;
            }
            // A new list replaces the old one instead of changing it, so a caller still holding an
            // earlier result of GetFriends can go on iterating it. The user objects themselves are
            // shared, not copied. As with the profile, the list is stored before its event.
            friends_ = std::make_shared<const FBUserList>(friends);
            onFriendsLoad_.Raise(static_cast<IFacebook&>(*this));
        },
        [this, alive](const std::string& error) {
            if (alive.expired()) {
                return;
            }
            // The previously loaded list stays in place.
            logger().Warn("An error occurred while fetching user friends info: {0}", error);
            onFriendsLoadFailed_.Raise(static_cast<IFacebook&>(*this), Events::FacebookErrorEventArgs(error));
        });
}

void FacebookService::RefreshFriends() {
    if (!Sdk::SocialSdk::Current()->IsLoggedIn()) {
        logger().Warn("RefreshFriends() cannot be call before Login().");
        return;
    }
    if (!HasPermissions(FacebookServiceConsts::PublicProfilePermission)) {
        logger().Error("To get self information, Login() method must be initialized with '{0}' permission.",
                       FacebookServiceConsts::PublicProfilePermission);
        return;
    }
    // Friends are reached through the profile: this loads the player's profile again, raises its
    // event, and fetches the friends only if their permission is held.
    LoadSelf();
}

void FacebookService::SendAppRequest(const std::string& message,
                                     const std::optional<std::vector<std::string>>& friendIds,
                                     const std::optional<nlohmann::ordered_json>& payload,
                                     const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                                     const std::optional<std::vector<std::string>>& excludeIds,
                                     AppRequestCompleteCallback onComplete, SuccessCallback onFail) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    // Stays none without a payload, so the SDK can be told apart from an empty JSON object, which
    // gives a text.
    std::optional<std::string> data;
    if (payload) {
        data = sdk->SerializeJson(*payload);
    }
    Logging::Logger& log = logger();
    sdk->AppRequest(message, friendIds, filters, excludeIds, std::nullopt, data, std::nullopt,
                    [&log, onComplete = std::move(onComplete),
                     onFail = std::move(onFail)](const std::optional<Sdk::AppRequestResult>& result) {
                        // Success needs a result that was not cancelled, has no error text and
                        // names at least one recipient. An error that is present but empty counts
                        // as no error; a result with an empty recipient list goes to onFail.
                        if (result && !result->Cancelled && (!result->Error || result->Error->empty()) &&
                            !result->To.empty()) {
                            if (onComplete) {
                                // Keeps the caller's exception from travelling into the SDK. It is
                                // only logged: onFail is not called for a request that was sent.
                                try {
                                    onComplete(result->To);
                                } catch (...) {
                                    log.Debug("AppRequest completed but callback got exception: {0}",
                                              MessageOf(std::current_exception()));
                                }
                            }
                            return;
                        }
                        if (onFail) {
                            // Same guard as for onComplete, so a throwing failure callback ends in
                            // the log.
                            try {
                                onFail();
                            } catch (...) {
                                log.Debug("AppRequest failed and callback also got exception: {0}",
                                          MessageOf(std::current_exception()));
                            }
                        }
                    });
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
