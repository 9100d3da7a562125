/*
 * Asks the graph API for the player's permissions and turns the JSON reply into a list of names.
 * The constructor sends the query through the current SDK with a callback that owns both handlers,
 * and ParsePermissions checks the reply when it comes. An SDK error and a malformed reply both end
 * in the failure handler, which is given no reason.
 */
#include "framework/social/Facebook/Requests/Permissions.h"

#include <nlohmann/json.hpp>

#include <utility>

#include "framework/social/Facebook/Requests/GraphReply.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

bool Permissions::ParsePermissions(const std::string& raw, std::vector<std::string>& permissions,
                                   std::string& error) {
    nlohmann::json reply;
    if (!GraphReply::ParseObject(raw, reply, error)) {
        return false;
    }
    const nlohmann::json* data = GraphReply::DataList(reply, error);
    if (!data) {
        return false;
    }
    // Names gather in a local list, so a bad entry halfway leaves the caller's vector unchanged.
    std::vector<std::string> out;
    out.reserve(data->size());
    for (const nlohmann::json& entry : *data) {
        std::string permission;
        if (!GraphReply::IsObject(entry, error) ||
            !GraphReply::Text(entry, "permission", permission, error)) {
            return false;
        }
        out.push_back(std::move(permission));
    }
    permissions = std::move(out);
    return true;
}

Permissions::Permissions(SuccessCallback success, FailureCallback failure) {
    // The lambda owns the handlers and does not capture this, so the Permissions object may be
    // gone before the reply comes.
    auto callback = [success = std::move(success),
                     failure = std::move(failure)](const Sdk::GraphResult& result) {
        if (!result.Error) {
            std::vector<std::string> permissions;
            std::string error;
            if (ParsePermissions(result.RawResult, permissions, error)) {
                if (success) {
                    success(permissions);
                }
                return;
            }
        }
        if (failure) {
            failure();
        }
    };
    Sdk::SocialSdk::Current()->API(Query, Sdk::HttpMethod::GET, std::move(callback), std::nullopt);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
