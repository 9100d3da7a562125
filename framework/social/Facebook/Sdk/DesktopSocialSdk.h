/*
 * Declares an SDK whose answers are mostly fixed, so code written against ISocialSdk runs
 * unchanged where there is no social network. The only state is the initialisation flag and the
 * last data-processing options. Since requests are answered before they return, callers must be
 * ready for their callback to run in the middle of their own call.
 */
#pragma once

#include "framework/social/Facebook/Sdk/ISocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

// The SDK of the desktop build, where no social network is reachable: it initialises at once and is
// never logged in. Logins, graph calls and the app-request dialog answer at once with an error; the
// limited-data-use setting is kept and has no effect.
class DesktopSocialSdk final : public ISocialSdk {
public:
    // Each failed result copies this text into its own Error string, so results do not depend on
    // one another.
    static constexpr const char* NotAvailableError = "The social network is not available on this platform";

    void Init(InitCallback onInitComplete) override;
    // False until Init is called; nothing sets it back afterwards.
    bool IsInitialized() const override { return initialized_; }
    bool IsLoggedIn() const override { return false; }
    std::string AppId() const override { return {}; }

    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     LoginCallback callback) override;
    void LogInWithTrackingPreference(LoginTracking tracking, const std::vector<std::string>& permissions,
                                     const std::string& nonce, LoginCallback callback) override;
    // There is no login to end, so this changes nothing and, unlike what the interface permits,
    // cannot throw.
    void LogOut() override {}

    // This getter and the two below return null pointers, which callers must test before reading a
    // token or profile.
    std::shared_ptr<const AccessToken> CurrentAccessToken() const override { return nullptr; }
    std::shared_ptr<const AuthenticationToken> CurrentAuthenticationToken() const override { return nullptr; }
    std::shared_ptr<const Profile> CurrentProfile() const override { return nullptr; }

    void API(const std::string& query, HttpMethod method, GraphCallback callback,
             const std::optional<FormFields>& formData) override;
    void AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                    const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                    const std::optional<std::vector<std::string>>& excludeIds,
                    std::optional<int> maxRecipients, const std::optional<std::string>& data,
                    const std::optional<std::string>& title, AppRequestCallback callback) override;

    void SetDataProcessingOptions(const std::vector<std::string>& options) override;
    void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;

    // Gives compact text with the keys in insertion order, so an object filled with b and then a
    // is written as {"b":1,"a":2}. The library throws if a string is not valid UTF-8.
    std::string SerializeJson(const nlohmann::ordered_json& value) const override { return value.dump(); }

private:
    bool initialized_ = false;
    std::vector<std::string> dataProcessingOptions_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
