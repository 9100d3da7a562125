/*
 * Records each request and lets a test decide when and how it is answered. Logins and graph calls
 * go to a responder first and join a queue if it gives no value; the Answer calls then take the
 * oldest callback off its queue and run it. Answering a login does not touch loggedIn, the tokens
 * or the profile, so a test sets those fields itself, before the answer if the callback reads
 * them.
 */
#include "framework/social/Facebook/Sdk/FakeSocialSdk.h"

#include <stdexcept>
#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

void FakeSocialSdk::Init(InitCallback onInitComplete) {
    ++initCalls;
    if (deferInit) {
        // A null callback is queued as well, and CompleteInit skips it.
        pendingInits_.push_back(std::move(onInitComplete));
        return;
    }
    initialized = true;
    if (onInitComplete) {
        onInitComplete();
    }
}

void FakeSocialSdk::CompleteInit() {
    initialized = true;
    // The list is moved out before the callbacks run. A callback that calls Init again while
    // deferInit is set then adds to the member list, not to the one being walked, and waits for
    // the next CompleteInit.
    std::vector<InitCallback> callbacks = std::move(pendingInits_);
    pendingInits_.clear();
    for (const InitCallback& callback : callbacks) {
        if (callback) {
            callback();
        }
    }
}

// The shared path of the three login methods. The call is recorded before the responder is asked,
// so loginCalls already includes it when the responder runs.
void FakeSocialSdk::Login(LoginCall call, LoginCallback callback) {
    loginCalls.push_back(std::move(call));
    if (loginResponder) {
        // The responder gets a reference into loginCalls. Starting another login from inside it
        // may reallocate that vector and leave the reference dangling.
        if (std::optional<LoginResult> result = loginResponder(loginCalls.back())) {
            if (callback) {
                callback(*result);
            }
            return;
        }
    }
    // Reached with no responder or with one that returned no value. Null callbacks are queued too,
    // so PendingLogins counts them and AnswerLogin returns true for them.
    pendingLogins_.push_back(std::move(callback));
}

void FakeSocialSdk::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                             LoginCallback callback) {
    Login(LoginCall{LoginKind::Read, permissions, LoginTracking::Enabled, {}}, std::move(callback));
}

void FakeSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                                LoginCallback callback) {
    Login(LoginCall{LoginKind::Publish, permissions, LoginTracking::Enabled, {}}, std::move(callback));
}

void FakeSocialSdk::LogInWithTrackingPreference(LoginTracking tracking,
                                                const std::vector<std::string>& permissions,
                                                const std::string& nonce, LoginCallback callback) {
    Login(LoginCall{LoginKind::Limited, permissions, tracking, nonce}, std::move(callback));
}

bool FakeSocialSdk::AnswerLogin(const LoginResult& result) {
    if (pendingLogins_.empty()) {
        return false;
    }
    // The callback leaves the queue before it runs, so it may log in or answer again. With A and B
    // waiting, an AnswerLogin made from A's callback answers B.
    LoginCallback callback = std::move(pendingLogins_.front());
    pendingLogins_.pop_front();
    if (callback) {
        callback(result);
    }
    return true;
}

void FakeSocialSdk::LogOut() {
    ++logOutCalls;
    if (logOutThrows) {
        // The attempt is counted, but the throw comes before the resets, so the login, tokens and
        // profile stay as they were.
        throw std::runtime_error("log-out failed");
    }
    loggedIn = false;
    accessToken.reset();
    authenticationToken.reset();
    profile.reset();
}

void FakeSocialSdk::API(const std::string& query, HttpMethod method, GraphCallback callback,
                        const std::optional<FormFields>& formData) {
    graphCalls.push_back(GraphCall{query, method, formData});
    if (graphResponder) {
        if (std::optional<GraphResult> result = graphResponder(graphCalls.back())) {
            if (callback) {
                callback(*result);
            }
            return;
        }
    }
    pendingGraph_.push_back(std::move(callback));
}

bool FakeSocialSdk::AnswerGraph(const GraphResult& result) {
    if (pendingGraph_.empty()) {
        return false;
    }
    GraphCallback callback = std::move(pendingGraph_.front());
    pendingGraph_.pop_front();
    if (callback) {
        callback(result);
    }
    return true;
}

void FakeSocialSdk::AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                               const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                               const std::optional<std::vector<std::string>>& excludeIds,
                               std::optional<int> maxRecipients, const std::optional<std::string>& data,
                               const std::optional<std::string>& title, AppRequestCallback callback) {
    // No responder is consulted here, so each app request waits for AnswerAppRequest.
    appRequestCalls.push_back(AppRequestCall{message, to, filters, excludeIds, maxRecipients, data, title});
    pendingAppRequests_.push_back(std::move(callback));
}

bool FakeSocialSdk::AnswerAppRequest(const std::optional<AppRequestResult>& result) {
    if (pendingAppRequests_.empty()) {
        return false;
    }
    AppRequestCallback callback = std::move(pendingAppRequests_.front());
    pendingAppRequests_.pop_front();
    if (callback) {
        // An absent result is passed on as it is, which lets a test exercise that case of the
        // interface.
        callback(result);
    }
    return true;
}

void FakeSocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options) {
    // Absent codes mark the short overload, so it can be told apart from a call that passed 0 and
    // 0.
    dataProcessingCalls.push_back(DataProcessingCall{options, std::nullopt, std::nullopt});
}

void FakeSocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options, int country,
                                             int state) {
    dataProcessingCalls.push_back(DataProcessingCall{options, country, state});
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
