#pragma once

#include <nlohmann/json.hpp>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

// The access token of a standard login.
struct AccessToken {
    std::string TokenString;
    std::string UserId;
    // The permissions granted to the application.
    std::vector<std::string> Permissions;
};

// The authentication token of a limited login; Nonce is the one the login request carried.
struct AuthenticationToken {
    std::string TokenString;
    std::optional<std::string> Nonce;
};

// The profile the SDK keeps for a limited login.
struct Profile {
    std::optional<std::string> UserID;
    std::optional<std::string> Name;
    std::optional<std::string> FirstName;
    std::optional<std::string> MiddleName;
    std::optional<std::string> LastName;
    std::optional<std::string> Email;
    std::optional<std::string> ImageURL;
};

// The outcome of a login.
struct LoginResult {
    bool Cancelled = false;
    // None when the login raised no error.
    std::optional<std::string> Error;
    // The token of a limited login, carrying the request's nonce; none otherwise.
    std::shared_ptr<const Sdk::AuthenticationToken> AuthenticationToken;
};

// The outcome of a graph call: an error text, or the raw JSON text of the reply.
struct GraphResult {
    std::optional<std::string> Error;
    std::string RawResult;
};

// The outcome of the app-request dialog.
struct AppRequestResult {
    bool Cancelled = false;
    std::optional<std::string> Error;
    std::vector<std::string> To;
};

enum class HttpMethod { GET, POST };
BASE_ENUM_NAMES(HttpMethod, GET, POST)

// The tracking preference of a limited login.
enum class LoginTracking { Enabled, Limited };
BASE_ENUM_NAMES(LoginTracking, Enabled, Limited)

// Form fields of a graph call, in order.
using FormFields = std::vector<std::pair<std::string, std::string>>;

// The social network's SDK: what the social service and its requests need of it. Callbacks come
// later, on the main thread, each once; a platform SDK may also call them before the call returns.
// The SDK keeps its login (and its tokens and profile) across launches.
class ISocialSdk {
public:
    using InitCallback = std::function<void()>;
    using LoginCallback = std::function<void(const LoginResult&)>;
    using GraphCallback = std::function<void(const GraphResult&)>;
    // The result may be absent.
    using AppRequestCallback = std::function<void(const std::optional<AppRequestResult>&)>;

    virtual ~ISocialSdk() = default;

    // Starts initialisation (without hide handler and without a stored authentication response);
    // the callback runs once it is done.
    virtual void Init(InitCallback onInitComplete) = 0;
    virtual bool IsInitialized() const = 0;
    virtual bool IsLoggedIn() const = 0;
    virtual std::string AppId() const = 0;

    virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                          LoginCallback callback) = 0;
    virtual void LogInWithPublishPermissions(const std::vector<std::string>& permissions,
                                             LoginCallback callback) = 0;
    virtual void LogInWithTrackingPreference(LoginTracking tracking,
                                             const std::vector<std::string>& permissions,
                                             const std::string& nonce, LoginCallback callback) = 0;
    // May throw.
    virtual void LogOut() = 0;

    // Each none when the SDK holds none.
    virtual std::shared_ptr<const AccessToken> CurrentAccessToken() const = 0;
    virtual std::shared_ptr<const AuthenticationToken> CurrentAuthenticationToken() const = 0;
    virtual std::shared_ptr<const Profile> CurrentProfile() const = 0;

    // A graph API call of a path with its query.
    virtual void API(const std::string& query, HttpMethod method, GraphCallback callback,
                     const std::optional<FormFields>& formData) = 0;

    // The app-request dialog. Absent lists and texts are not passed to the platform.
    virtual void AppRequest(const std::string& message, const std::optional<std::vector<std::string>>& to,
                            const std::optional<std::vector<nlohmann::ordered_json>>& filters,
                            const std::optional<std::vector<std::string>>& excludeIds,
                            std::optional<int> maxRecipients, const std::optional<std::string>& data,
                            const std::optional<std::string>& title, AppRequestCallback callback) = 0;

    // Replaces the SDK's limited-data-use setting: the option names, with or without a country and a
    // state code.
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options) = 0;
    virtual void SetDataProcessingOptions(const std::vector<std::string>& options, int country,
                                          int state) = 0;

    virtual std::string SerializeJson(const nlohmann::ordered_json& value) const = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
