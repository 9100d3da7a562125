/*
 * Signs the player in by a quick request first and, unless the player cancelled that, by a full
 * request after it. Both paths end in OnLoginCompleted or OnLoginError, which update the persisted
 * flag and raise the matching event. Initialize has to run before sign-in can reach the plugin,
 * because it creates the authorization manager and the scheduler that the scene object's updater
 * pumps. Callbacks given to the plugin hold a weak reference to lifetime_ and test it before they
 * act, since an answer may arrive after the service is destroyed.
 */
#include "framework/social/AppleSignIn/AppleSignInService.h"

#include <utility>

#include "engine/GameObject.h"
#include "engine/Scene.h"
#include "framework/social/AppleSignIn/Plugin/SignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// The number in lifetime_ is never read; only whether the shared pointer still exists matters.
AppleSignInService::AppleSignInService()
    : AbstractService(nullptr, {}), lifetime_(std::make_shared<int>(0)) {}

AppleSignInService::~AppleSignInService() = default;

// All four separators are written whatever is absent: given name "Ann" and family name "Lee" alone
// yield " Ann  Lee ", and no name at all yields four blanks.
std::string AppleSignInService::ConcatenatedName(const std::optional<Plugin::PersonName>& name) {
    const Plugin::PersonName empty;
    const Plugin::PersonName& parts = name ? *name : empty;
    std::string out;
    out += parts.NamePrefix.value_or("");
    out += ' ';
    out += parts.GivenName.value_or("");
    out += ' ';
    out += parts.MiddleName.value_or("");
    out += ' ';
    out += parts.FamilyName.value_or("");
    out += ' ';
    out += parts.NameSuffix.value_or("");
    return out;
}

void AppleSignInService::Initialize() {
    logger().Debug("Initialising...");
    std::shared_ptr<Plugin::ISignInPlugin> plugin = Plugin::SignInPlugin::Current();
    // The manager and the updater must share this one scheduler, or answers queued by the manager
    // would not be run by the updater.
    scheduler_ = plugin->CreateScheduler();
    authorizationManager_ =
        plugin->CreateAuthorizationManager(plugin->CreatePayloadDeserializer(), scheduler_);
    // Only the revocation callback depends on platform support. The updater below is created
    // either way, because an unsupported platform's plugin may also deliver its errors through the
    // scheduler.
    if (plugin->IsCurrentPlatformSupported()) {
        std::weak_ptr<int> alive = lifetime_;
        authorizationManager_->SetCredentialsRevokedCallback([this, alive](const std::string&) {
            if (alive.expired()) {
                return;
            }
            logger().Error("Credentials have been revoked, login again");
            // The flag is cleared before the event is raised, so handlers that call IsBound see
            // the new state.
            persistencyService_->SetBool(AppleBoundKey, false, false);
            onCredentialsRevoked_.Raise(static_cast<IAppleSignIn&>(*this));
        });
    }
    Engine::GameObject* object = Engine::Scene::CreateObject(UpdaterObjectName);
    AppleSignInServiceUpdater* updater = object->AddComponent<AppleSignInServiceUpdater>();
    updater->Init(scheduler_);
    serviceUpdaterSceneObject_ = object;
    signInServiceUpdater_ = updater;
    logger().Debug("Init Complete");
    // Raised last, when the manager and the updater are in place, so a handler may call Login at
    // once.
    onInitComplete_.Raise(static_cast<IAppleSignIn&>(*this));
}

void AppleSignInService::Login(SuccessCallback success, LoginFailureCallback failure) {
    logger().Debug("Login");
    if (!authorizationManager_) {
        // Before Initialize there is no plugin to ask; the sign-in fails as an unknown error.
        if (failure) {
            failure(false);
        }
        OnLoginError(std::nullopt);
        return;
    }
    // Captured weakly on purpose: a shared copy inside the callbacks would keep the count above
    // zero, and the expiry tests could not detect that the service is gone.
    std::weak_ptr<int> alive = lifetime_;
    authorizationManager_->QuickLogin(
        Plugin::QuickLoginArgs{},
        [this, alive, success](const std::shared_ptr<const Plugin::Credential>& credential) {
            if (!alive.expired()) {
                OnLoginCompleted(credential, success);
            }
        },
        [this, alive, success, failure](const Plugin::AuthorizationError& error) {
            if (alive.expired()) {
                return;
            }
            const std::optional<int> code = error.GetAuthorizationErrorCode();
            // A cancelled quick sign-in (code 1001) ends here, so the player isn't prompted a
            // second time. Any other error, including one without a code, goes on to the full
            // request, and the failure callback isn't told about the first attempt.
            if (code && *code == AppleSignInErrorsExtension::CanceledAdapterErrorCode) {
                if (failure) {
                    failure(true);
                }
                OnLoginError(code);
                return;
            }
            Plugin::LoginArgs args;
            args.Options = Plugin::LoginOptions::IncludeFullName | Plugin::LoginOptions::IncludeEmail;
            authorizationManager_->LoginWithAppleId(
                args,
                [this, alive, success](const std::shared_ptr<const Plugin::Credential>& credential) {
                    if (!alive.expired()) {
                        OnLoginCompleted(credential, success);
                    }
                },
                [this, alive, failure](const Plugin::AuthorizationError& fullError) {
                    if (alive.expired()) {
                        return;
                    }
                    const std::optional<int> fullCode = fullError.GetAuthorizationErrorCode();
                    if (failure) {
                        // An error without a code counts as not cancelled, so the callback gets
                        // false.
                        failure(fullCode &&
                                *fullCode == AppleSignInErrorsExtension::CanceledAdapterErrorCode);
                    }
                    OnLoginError(fullCode);
                });
        });
}

// The user is stored before the success callback runs, so GetMe already returns the new user
// there. The flag is written after that callback and before the event, so only event handlers can
// rely on IsBound being updated.
void AppleSignInService::OnLoginCompleted(const std::shared_ptr<const Plugin::Credential>& credential,
                                          const SuccessCallback& success) {
    // The cast gives null for a missing credential or one of another kind; the user then has a
    // name of blanks only and no e-mail, and the event carries no credential.
    auto appleId = std::dynamic_pointer_cast<const Plugin::AppleIDCredential>(credential);
    self_ = std::make_shared<AppleUser>(credential ? credential->User() : std::string(),
                                        ConcatenatedName(appleId ? appleId->FullName() : std::nullopt),
                                        appleId ? appleId->Email() : std::nullopt);
    if (success) {
        success();
    }
    logger().Debug("Login Complete");
    persistencyService_->SetBool(AppleBoundKey, true, false);
    if (onLoggedIn_.HasHandlers()) {
        Events::AppleSignInLoginEventArgs args;
        args.AppleIdCredential = appleId;
        onLoggedIn_.Raise(static_cast<IAppleSignIn&>(*this), args);
    }
}

// Shared end of every failed sign-in, cancelled ones included. Clears the flag even when no
// handler listens; a missing code is reported as Unknown.
void AppleSignInService::OnLoginError(std::optional<int> code) {
    logger().Error("There was an error in Apple Adapter Service");
    persistencyService_->SetBool(AppleBoundKey, false, false);
    if (onError_.HasHandlers()) {
        const AppleSignInErrors error =
            code ? AppleSignInErrorsExtension::ToInternalError(*code) : AppleSignInErrors::Unknown;
        onError_.Raise(static_cast<IAppleSignIn&>(*this),
                       Events::AppleSignInErrorEventArgs(error, std::nullopt));
    }
}

// Works on local state alone, without a request to the plugin: the flag is cleared first, then
// handlers run, then the success callback.
void AppleSignInService::Logout(SuccessCallback success, FailureCallback) {
    logger().Debug("Logout");
    persistencyService_->SetBool(AppleBoundKey, false, false);
    onLoggedOut_.Raise(static_cast<IAppleSignIn&>(*this));
    if (success) {
        success();
    }
}

void AppleSignInService::GetIdCredentialState(CredentialStateCallback success, FailureCallback failure) {
    // The user id comes only from a sign-in completed by this instance, not from the persisted
    // flag. After a restart IsBound may be true while this still fails, until Login succeeds. The
    // failure callback is called directly here, before the method returns.
    if (!self_ || self_->UserId.empty() || !authorizationManager_) {
        if (failure) {
            failure();
        }
        return;
    }
    std::weak_ptr<int> alive = lifetime_;
    authorizationManager_->GetCredentialState(
        self_->UserId,
        [alive, success = std::move(success)](Plugin::CredentialState state) {
            if (!alive.expired() && success) {
                success(state);
            }
        },
        [alive, failure = std::move(failure)](const Plugin::AuthorizationError&) {
            if (!alive.expired() && failure) {
                failure();
            }
        });
}

bool AppleSignInService::IsBound() {
    return persistencyService_->GetBool(AppleBoundKey, false);
}

bool AppleSignInService::IsSupported() {
    return Plugin::SignInPlugin::Current()->IsCurrentPlatformSupported();
}

void AppleSignInService::Destroy() {
    // The updater destroys the scene object it sits on, so one branch is enough; the second serves
    // when the component is gone but its object remains.
    if (AppleSignInServiceUpdater* updater = signInServiceUpdater_.Get()) {
        updater->Destroy();
    } else if (Engine::GameObject* object = serviceUpdaterSceneObject_.Get()) {
        Engine::Scene::Destroy(object);
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
