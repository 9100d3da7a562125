/*
 * Meets the social interface without any network work: each callback runs inside the call that
 * received it, before that call returns. Init reports success, while logins, graph calls and app
 * requests all report the same error text. Null callbacks are skipped.
 */
#include "framework/social/Facebook/Sdk/DesktopSocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

namespace {

// Cancelled keeps its default of false, so callers see a failed login and not one the player
// called off.
LoginResult NotAvailable() {
    LoginResult result;
    result.Error = DesktopSocialSdk::NotAvailableError;
    return result;
}

}  // namespace

void DesktopSocialSdk::Init(InitCallback onInitComplete) {
    // Set before the callback runs, so a callback that asks IsInitialized gets true.
    initialized_ = true;
    if (onInitComplete) {
        onInitComplete();
    }
}

void DesktopSocialSdk::LogInWithReadPermissions(const std::vector<std::string>&, LoginCallback callback) {
    if (callback) {
        callback(NotAvailable());
    }
}

void DesktopSocialSdk::LogInWithPublishPermissions(const std::vector<std::string>&, LoginCallback callback) {
    if (callback) {
        callback(NotAvailable());
    }
}

void DesktopSocialSdk::LogInWithTrackingPreference(LoginTracking, const std::vector<std::string>&,
                                                   const std::string&, LoginCallback callback) {
    if (callback) {
        callback(NotAvailable());
    }
}

void DesktopSocialSdk::API(const std::string&, HttpMethod, GraphCallback callback,
                           const std::optional<FormFields>&) {
    if (callback) {
        // RawResult stays empty, so a receiver has to look at Error before it parses, as
        // Permissions does.
        callback(GraphResult{NotAvailableError, {}});
    }
}

void DesktopSocialSdk::AppRequest(const std::string&, const std::optional<std::vector<std::string>>&,
                                  const std::optional<std::vector<nlohmann::ordered_json>>&,
                                  const std::optional<std::vector<std::string>>&, std::optional<int>,
                                  const std::optional<std::string>&, const std::optional<std::string>&,
                                  AppRequestCallback callback) {
    if (callback) {
        // The callback takes an optional, but here it always holds a result carrying the error.
        AppRequestResult result;
        result.Error = NotAvailableError;
        callback(result);
    }
}

void DesktopSocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options) {
    dataProcessingOptions_ = options;
}

// The country and state codes are dropped, leaving the same effect as the shorter overload.
void DesktopSocialSdk::SetDataProcessingOptions(const std::vector<std::string>& options, int, int) {
    dataProcessingOptions_ = options;
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
