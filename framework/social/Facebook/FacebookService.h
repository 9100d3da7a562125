#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Services/Base/AbstractService.h"
#include "framework/core/Services/Base/IService.h"
#include "framework/core/Services/Base/ServiceDependency.h"
#include "framework/interfaces/Services/Compliance/IComplianceService.h"
#include "framework/persistence/IPersistencyService.h"
#include "framework/social/AtomicEvent.h"
#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// Login to the social network over its SDK (Sdk::SocialSdk), the player's profile and friends, the
// score and picture plug-ins, and the forwarding of the CCPA consent to the SDK's limited-data-use
// setting (by the nested listener service, which Start registers).
//
// The service remembers in the persisted flag "facebookBound" that the player has logged in, and
// when the SDK has lost its login it logs in once by itself at the end of initialisation. Limited
// login is used when the app-tracking consent was denied or restricted when the service was made,
// unless the constructor switched it off. Main thread only, except event subscription.
class FacebookService : public Core::Services::Base::AbstractService, public IFacebookService {
public:
    class FacebookCoreCCPAListenerService;

    // Persisted key of the bound flag.
    static constexpr const char* FacebookBoundKey = "facebookBound";

    // Null lists are empty lists. Looks up the core compliance service (ZVException 60400003 when it
    // is not registered) and reads FacebookServiceConsts::FacebookDetailedProfileFlag of the
    // social-network configuration context when present (std::bad_any_cast when it is no bool).
    FacebookService(std::optional<std::vector<std::string>> readPermissions,
                    std::optional<std::vector<std::string>> publishPermissions, bool disableLimitedLogin);
    ~FacebookService() override;

    void AddOnLoggedIn(const LoginHandler& handler) override { onLoggedIn_.Add(handler); }
    void RemoveOnLoggedIn(const LoginHandler& handler) override { onLoggedIn_.Remove(handler); }
    void AddOnLoginFailed(const LoginErrorHandler& handler) override { onLoginFailed_.Add(handler); }
    void RemoveOnLoginFailed(const LoginErrorHandler& handler) override { onLoginFailed_.Remove(handler); }
    void AddOnSelfLoad(const PlainHandler& handler) override { onSelfLoad_.Add(handler); }
    void RemoveOnSelfLoad(const PlainHandler& handler) override { onSelfLoad_.Remove(handler); }
    void AddOnSelfLoadFailed(const ErrorHandler& handler) override { onSelfLoadFailed_.Add(handler); }
    void RemoveOnSelfLoadFailed(const ErrorHandler& handler) override { onSelfLoadFailed_.Remove(handler); }
    void AddOnFriendsLoad(const PlainHandler& handler) override { onFriendsLoad_.Add(handler); }
    void RemoveOnFriendsLoad(const PlainHandler& handler) override { onFriendsLoad_.Remove(handler); }
    void AddOnFriendsLoadFailed(const ErrorHandler& handler) override { onFriendsLoadFailed_.Add(handler); }
    void RemoveOnFriendsLoadFailed(const ErrorHandler& handler) override {
        onFriendsLoadFailed_.Remove(handler);
    }
    void AddOnLoggedOut(const PlainHandler& handler) override { onLoggedOut_.Add(handler); }
    void RemoveOnLoggedOut(const PlainHandler& handler) override { onLoggedOut_.Remove(handler); }
    void AddOnScoreUpdate(const PlainHandler& handler) override { onScoreUpdate_.Add(handler); }
    void RemoveOnScoreUpdate(const PlainHandler& handler) override { onScoreUpdate_.Remove(handler); }
    void AddOnInitComplete(const PlainHandler& handler) override { onInitComplete_.Add(handler); }
    void RemoveOnInitComplete(const PlainHandler& handler) override { onInitComplete_.Remove(handler); }

    void Initialize() override;
    // Before the SDK is initialised this starts initialisation again and the callbacks are dropped.
    void Login(SuccessCallback success, LoginFailureCallback failure) override;
    void Login() override { Login(nullptr, nullptr); }
    void Logout(SuccessCallback success, SuccessCallback failure) override;
    void Logout() override { Logout(nullptr, nullptr); }
    bool IsLoggedIn() override;
    bool IsLimitedLoginActive() override { return requiresLimitedLogin_ && !disableLimitedLogin_; }
    bool IsBound() override;
    FBUserPtr GetMe() override { return self_; }
    FBUserPtr GetFriend(const std::string& id) override;
    std::shared_ptr<const FBUserList> GetFriends() override { return friends_; }
    void UpdateFBScore() override { onScoreUpdate_.Raise(static_cast<IFacebook&>(*this)); }
    std::optional<std::string> GetCurrentAccessToken() override;
    std::shared_ptr<IFacebookToken> GetCurrentToken() override;
    std::optional<std::string> GetUserId() override;
    void RefreshFriends() override;
    void SendAppRequest(const std::string& message, const std::optional<std::vector<std::string>>& friendIds,
                        const std::optional<nlohmann::ordered_json>& payload,
                        const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                        const std::optional<std::vector<std::string>>& excludeIds,
                        AppRequestCompleteCallback onComplete, SuccessCallback onFail) override;
    std::shared_ptr<ApiPlugins::Score::ScoreImplementation> Score() const override { return score_; }
    void Score(std::shared_ptr<ApiPlugins::Score::ScoreImplementation> value) override {
        score_ = std::move(value);
    }
    std::shared_ptr<ApiPlugins::Picture::PictureImplementation> Picture() const override { return picture_; }
    void Picture(std::shared_ptr<ApiPlugins::Picture::PictureImplementation> value) override {
        picture_ = std::move(value);
    }

    void Awake() override {}
    // Registers the CCPA listener service unless it is registered; its dependencies must be booted
    // or declared, else the locator's error leaves Start.
    void Start() override;
    void Destroy() override {}

    // Under standard login, whether the access token grants the permission; under limited login,
    // for "public_profile" whether the SDK's profile has a name, else whether it was asked for.
    bool HasPermissions(const std::string& permission);

    // The permission lists after the limited-login filter.
    const std::vector<std::string>& ReadPermissions() const { return readPermissions_; }
    const std::vector<std::string>& PublishPermissions() const { return publishPermissions_; }
    bool DetailedProfileFlag() const { return detailedProfileFlag_; }

private:
    std::vector<std::string> FilterPermissions(std::optional<std::vector<std::string>> permissions);
    void StartSdkInit();
    void OnInitCompleteStep();
    void OnLoginCompleted();
    void OnLoginFailedStep(LoginFailureReason reason, const std::optional<std::string>& message);
    void LoadSelf();
    void LoadFriends();

    AtomicEvent<LoginHandler> onLoggedIn_;
    AtomicEvent<LoginErrorHandler> onLoginFailed_;
    AtomicEvent<PlainHandler> onSelfLoad_;
    AtomicEvent<ErrorHandler> onSelfLoadFailed_;
    AtomicEvent<PlainHandler> onFriendsLoad_;
    AtomicEvent<ErrorHandler> onFriendsLoadFailed_;
    AtomicEvent<PlainHandler> onLoggedOut_;
    AtomicEvent<PlainHandler> onScoreUpdate_;
    AtomicEvent<PlainHandler> onInitComplete_;
    std::shared_ptr<const FBUserList> friends_;
    FBUserPtr self_;
    bool detailedProfileFlag_ = false;
    std::vector<std::string> readPermissions_;
    std::vector<std::string> publishPermissions_;
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    bool disableLimitedLogin_;
    bool requiresLimitedLogin_;
    const std::vector<std::string> limitedLoginAllowedPermissions_;
    std::shared_ptr<ApiPlugins::Score::ScoreImplementation> score_;
    std::shared_ptr<ApiPlugins::Picture::PictureImplementation> picture_;
    // SDK and request callbacks hold it; they do nothing once the service is gone.
    std::shared_ptr<int> lifetime_;
};

// Forwards the player's CCPA consent to the SDK as its limited-data-use setting: once per
// installation after the first completed login, and on every CCPA consent change. Registered under
// its own class by the social service's Start.
class FacebookService::FacebookCoreCCPAListenerService final : public Core::Services::Base::AbstractService,
                                                               public Core::Services::Base::IService {
public:
    static constexpr const char* DbKeyCCPAApplies = "IS_CCPA_APPLIES_CORE";
    // The key ends in one blank.
    static constexpr const char* DbKeyCCPAInitialValueSent = "INITIAL_CCPA_STATUS_LDU_SET ";
    // The social network's codes of the United States and of California.
    static constexpr int DefaultCCPACountry = 1;
    static constexpr int DefaultCCPAState = 1000;
    static constexpr const char* LimitedDataUseOption = "LDU";

    FacebookCoreCCPAListenerService();
    ~FacebookCoreCCPAListenerService() override;

    void Awake() override {}
    // Subscribes to the compliance service's CCPA consent changes.
    void Start() override;
    void Destroy() override;

    // The first time of an installation: the consent step, then the flag that it ran.
    void RunPostFacebookInit();
    // Whether the CCPA consent matters: denied now, or denied until this call (which clears the
    // stored flag).
    bool IsCCPAApplies();
    // Forwards the current CCPA consent when it applies. Throws std::out_of_range for a consent
    // value outside the enumeration.
    void SetFacebookCCPAConsentStatus();
    // Deny turns the limited data use on, Accept off; only an initialised SDK is told.
    void FacebookSetLDU(Compliance::ConsentStatus consent, int country, int state);
    void OnCCPAConsentChanged(Compliance::IComplianceService& sender,
                              const Compliance::ComplianceEventArgs& args);
    // Turns the limited data use on with the default codes, whatever the consent.
    void FacebookSetLDUWithDefaultValues(Compliance::ConsentStatus consent);

private:
    Core::Services::Base::ServiceDependency<Compliance::IComplianceService> complianceService_{this};
    Core::Services::Base::ServiceDependency<Persistence::IPersistencyService> persistencyService_{this};
    Compliance::IComplianceService::ComplianceEventHandler consentChangedHandler_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
