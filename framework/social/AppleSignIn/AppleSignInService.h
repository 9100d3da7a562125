#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/GameObject.h"
#include "engine/Object.h"
#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/social/AppleSignIn/AppleSignInServiceUpdater.h"
#include "framework/social/AppleSignIn/IAppleSignInService.h"
#include "framework/social/AtomicEvent.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn {

// Sign-in with the platform account over the sign-in plugin (Plugin::SignInPlugin): a quick sign-in
// with a credential the device holds, else a full one asking for name and e-mail. Remembers in the
// persisted flag "appleBound" whether the player is signed in. Initialize creates the scene object
// whose updater pumps the plugin's callbacks each frame. Main thread only, except event
// subscription.
class AppleSignInService : public Core::Services::Base::AbstractService, public IAppleSignInService {
public:
    static constexpr const char* AppleBoundKey = "appleBound";
    // The name of the updater's scene object.
    static constexpr const char* UpdaterObjectName = "_corvane_apple_adapter";

    AppleSignInService();
    ~AppleSignInService() override;

    void AddOnLoggedIn(const LoginHandler& handler) override { onLoggedIn_.Add(handler); }
    void RemoveOnLoggedIn(const LoginHandler& handler) override { onLoggedIn_.Remove(handler); }
    void AddOnError(const ErrorHandler& handler) override { onError_.Add(handler); }
    void RemoveOnError(const ErrorHandler& handler) override { onError_.Remove(handler); }
    void AddOnLoggedOut(const PlainHandler& handler) override { onLoggedOut_.Add(handler); }
    void RemoveOnLoggedOut(const PlainHandler& handler) override { onLoggedOut_.Remove(handler); }
    void AddOnInitComplete(const PlainHandler& handler) override { onInitComplete_.Add(handler); }
    void RemoveOnInitComplete(const PlainHandler& handler) override { onInitComplete_.Remove(handler); }
    void AddOnCredentialsRevoked(const PlainHandler& handler) override { onCredentialsRevoked_.Add(handler); }
    void RemoveOnCredentialsRevoked(const PlainHandler& handler) override {
        onCredentialsRevoked_.Remove(handler);
    }

    void Initialize() override;
    void Login(SuccessCallback success, LoginFailureCallback failure) override;
    void Login() override { Login(nullptr, nullptr); }
    void Logout(SuccessCallback success, FailureCallback failure) override;
    void Logout() override { Logout(nullptr, nullptr); }
    void GetIdCredentialState(CredentialStateCallback success, FailureCallback failure) override;
    void GetIdCredentialState() override { GetIdCredentialState(nullptr, nullptr); }
    bool IsBound() override;
    bool IsSupported() override;
    std::shared_ptr<AppleUser> GetMe() override { return self_; }

    void Awake() override {}
    void Start() override {}
    // Destroys the updater's scene object.
    void Destroy() override;

    // The name parts joined with one blank between each, absent parts empty, nothing trimmed.
    static std::string ConcatenatedName(const std::optional<Plugin::PersonName>& name);

private:
    void OnLoginCompleted(const std::shared_ptr<const Plugin::Credential>& credential,
                          const SuccessCallback& success);
    void OnLoginError(std::optional<int> code);

    AtomicEvent<LoginHandler> onLoggedIn_;
    AtomicEvent<ErrorHandler> onError_;
    AtomicEvent<PlainHandler> onLoggedOut_;
    AtomicEvent<PlainHandler> onInitComplete_;
    AtomicEvent<PlainHandler> onCredentialsRevoked_;
    std::shared_ptr<Plugin::IAuthorizationManager> authorizationManager_;
    std::shared_ptr<Plugin::IMessageScheduler> scheduler_;
    std::shared_ptr<AppleUser> self_;
    Engine::Ref<AppleSignInServiceUpdater> signInServiceUpdater_;
    Engine::Ref<Engine::GameObject> serviceUpdaterSceneObject_;
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    // Plugin callbacks hold it; they do nothing once the service is gone.
    std::shared_ptr<int> lifetime_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn
