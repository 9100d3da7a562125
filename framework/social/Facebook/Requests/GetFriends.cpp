/*
 * Asks the graph for the player's friends and turns the reply into a list of users. The
 * constructor either reports failure straight away under limited login or hands the SDK a callback
 * and returns. When the reply comes, that callback sends its text through ParseFriends, and both
 * an SDK error and a parse error end in the same failure callback.
 */
#include "framework/social/Facebook/Requests/GetFriends.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/FacebookServiceConsts.h"
#include "framework/social/Facebook/Requests/GraphReply.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

bool GetFriends::ParseFriends(const std::string& raw, FBUserList& friends, std::string& error) {
    nlohmann::json reply;
    if (!GraphReply::ParseObject(raw, reply, error)) {
        return false;
    }
    const nlohmann::json* data = GraphReply::DataList(reply, error);
    if (!data) {
        return false;
    }
    // Built aside and moved out only at the end, so one bad entry fails the whole reply and leaves
    // the caller's list untouched.
    FBUserList out;
    out.reserve(data->size());
    for (const nlohmann::json& entry : *data) {
        std::string id;
        std::optional<std::string> name;
        if (!GraphReply::IsObject(entry, error) || !GraphReply::Text(entry, "id", id, error) ||
            !GraphReply::OptionalText(entry, "name", name, error)) {
            return false;
        }
        out.push_back(std::make_shared<FBUser>(std::move(id), std::move(name)));
    }
    friends = std::move(out);
    return true;
}

GetFriends::GetFriends(bool limitedLogin, SuccessCallback success, FailureCallback failure) {
    Logging::Logger& logger = Logging::Logger::Factory::Create<GetFriends>();
    if (limitedLogin) {
        const std::string text = FacebookServiceConsts::LimitedLoginApiRestrictionError;
        logger.Error("An error occurred while fetching friends: {0}", text);
        if (failure) {
            // Runs inside the constructor, before the caller has the finished object.
            failure(text);
        }
        return;
    }
    // Captures the two callbacks but not this, so the request object may be destroyed before the
    // reply arrives.
    auto callback = [success = std::move(success),
                     failure = std::move(failure)](const Sdk::GraphResult& result) {
        std::string error;
        if (result.Error) {
            error = *result.Error;
        } else {
            FBUserList friends;
            if (ParseFriends(result.RawResult, friends, error)) {
                if (success) {
                    success(friends);
                }
                // Leaves before the shared failure path below, which keeps the two outcomes
                // exclusive even when the success callback is empty.
                return;
            }
        }
        if (failure) {
            failure(error);
        }
    };
    Sdk::SocialSdk::Current()->API(Query, Sdk::HttpMethod::GET, std::move(callback), std::nullopt);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
