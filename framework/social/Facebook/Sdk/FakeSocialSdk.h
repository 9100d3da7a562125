#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/social/Facebook/Sdk/ISocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

// A scriptable SDK for tests, benchmarks and fuzzing. Its state is plain fields; every call is
// recorded. Initialisation completes at once unless deferred. Logins, graph calls and app requests
// are answered by their responder when it gives an answer, else they wait for the Answer* calls,
// oldest first. Exceptions from the callbacks reach the caller of the call that ran them.
class FakeSocialSdk final : public ISocialSdk {
public:
    enum class LoginKind { Read, Publish, Limited };

    struct LoginCall {
        LoginKind kind = LoginKind::Read;
        std::vector<std::string> permissions;
        LoginTracking tracking = LoginTracking::Enabled;
        std::string nonce;  // empty for a standard login
    };
    struct GraphCall {
        std::string query;
        HttpMethod method = HttpMethod::GET;
        std::optional<FormFields> formData;
    };
    struct AppRequestCall {
        std::string message;
        std::optional<std::vector<std::string>> to;
        std::optional<std::vector<nlohmann::ordered_json>> filters;
        std::optional<std::vector<std::string>> excludeIds;
        std::optional<int> maxRecipients;
        std::optional<std::string> data;
        std::optional<std::string> title;
    };
    struct DataProcessingCall {
        std::vector<std::string> options;
        std::optional<int> country;
        std::optional<int> state;
    };

    // Scripted state.
    bool initialized = false;
    bool loggedIn = false;
    bool deferInit = false;
    bool logOutThrows = false;
    std::string appId = "1234567890";
    std::shared_ptr<const AccessToken> accessToken;
    std::shared_ptr<const AuthenticationToken> authenticationToken;
    std::shared_ptr<const Profile> profile;

    // Answer at once when they return a value.
    std::function<std::optional<LoginResult>(const LoginCall&)> loginResponder;
    std::function<std::optional<GraphResult>(const GraphCall&)> graphResponder;

    // What was asked.
    int initCalls = 0;
    int logOutCalls = 0;
    std::vector<LoginCall> loginCalls;
    std::vector<GraphCall> graphCalls;
    std::vector<AppRequestCall> appRequestCalls;
    std::vector<DataProcessingCall> dataProcessingCalls;

    // Completes initialisation and runs the waiting init callbacks.
    void CompleteInit();
    // Each answers the oldest waiting call; false when none waits.
    bool AnswerLogin(const LoginResult& result);
    bool AnswerGraph(const GraphResult& result);
    bool AnswerAppRequest(const std::optional<AppRequestResult>& result);
    std::size_t PendingLogins() const { return pendingLogins_.size(); }
    std::size_t PendingGraphCalls() const { return pendingGraph_.size(); }
    std::size_t PendingAppRequests() const { return pendingAppRequests_.size(); }

    void Init(InitCallback onInitComplete) override;
    bool IsInitialized() const override { return initialized; }
    bool IsLoggedIn() const override { return loggedIn; }
    std::string AppId() const override { return appId; }

    void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                  LoginCallback callback) override;
    void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                     LoginCallback callback) override;
    void LogInWithTrackingPreference(LoginTracking tracking, const std::vector<std::string>& permissions,
                                     const std::string& nonce, LoginCallback callback) override;
    void LogOut() override;

    std::shared_ptr<const AccessToken> CurrentAccessToken() const override { return accessToken; }
    std::shared_ptr<const AuthenticationToken> CurrentAuthenticationToken() const override {
        return authenticationToken;
    }
    std::shared_ptr<const Profile> CurrentProfile() const override { return profile; }

    void API(const std::string& query, HttpMethod method, GraphCallback callback,
             const std::optional<FormFields>& formData) override;
    void AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                    const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                    const std::optional<std::vector<std::string>>& excludeIds,
                    std::optional<int> maxRecipients, const std::optional<std::string>& data,
                    const std::optional<std::string>& title, AppRequestCallback callback) override;

    void SetDataProcessingOptions(const std::vector<std::string>& options) override;
    void SetDataProcessingOptions(const std::vector<std::string>& options, int country, int state) override;

    std::string SerializeJson(const nlohmann::ordered_json& value) const override { return value.dump(); }

private:
    void Login(LoginCall call, LoginCallback callback);

    std::vector<InitCallback> pendingInits_;
    std::deque<LoginCallback> pendingLogins_;
    std::deque<GraphCallback> pendingGraph_;
    std::deque<AppRequestCallback> pendingAppRequests_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
