/*
 * Loads the player's own profile from one of two sources and delivers it as an FBUser. Under
 * limited login the SDK's local profile is used and the callback runs inside the constructor.
 * Otherwise a graph request is sent, and its reply goes through ParseUser before a callback runs.
 * Both paths also give the user a raw JSON text, so code reading that text finds the same basic
 * keys either way.
 */
#include "framework/social/Facebook/Requests/GetMe.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "framework/core/Json/JsonExtensions.h"
#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/Requests/GraphReply.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests {

namespace {

// A missing text becomes JSON null, so its key still appears in the raw profile.
nlohmann::ordered_json TextOrNull(const std::optional<std::string>& text) {
    return text ? nlohmann::ordered_json(*text) : nlohmann::ordered_json(nullptr);
}

}  // namespace

// The id is required while the name may be absent or null. The user is assigned only after every
// check passes, and it keeps the whole reply text for fields not parsed here.
bool GetMe::ParseUser(const std::string& raw, FBUser& user, std::string& error) {
    nlohmann::json reply;
    std::string id;
    std::optional<std::string> name;
    if (!GraphReply::ParseObject(raw, reply, error) || !GraphReply::Text(reply, "id", id, error) ||
        !GraphReply::OptionalText(reply, "name", name, error)) {
        return false;
    }
    user = FBUser(std::move(id), std::move(name), raw);
    return true;
}

GetMe::GetMe(bool limitedLogin, SuccessCallback success, FailureCallback failure, bool detailed) {
    Logging::Logger& logger = Logging::Logger::Factory::Create<GetMe>();
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    // The detailed flag has no effect on this path, since the profile's fields are fixed by the
    // SDK.
    if (limitedLogin) {
        logger.Debug("Getting user profile with limited login.");
        std::shared_ptr<const Sdk::Profile> profile = sdk->CurrentProfile();
        if (!profile) {
            const std::string text = sdk->IsLoggedIn() ? "user is not logged in" : "request error";
            logger.Error("An error occurred while fetching user info in limited login: {0}", text);
            if (failure) {
                failure(text);
            }
            return;
        }
        // Rebuilds a profile in the graph's key names, in the order written here. The picture is a
        // plain URL text or null.
        nlohmann::ordered_json raw;
        raw["id"] = TextOrNull(profile->UserID);
        raw["picture"] = TextOrNull(profile->ImageURL);
        raw["name"] = TextOrNull(profile->Name);
        raw["first_name"] = TextOrNull(profile->FirstName);
        raw["middle_name"] = TextOrNull(profile->MiddleName);
        raw["last_name"] = TextOrNull(profile->LastName);
        raw["email"] = TextOrNull(profile->Email);
        // A profile without a user id gives a user with an empty id, while the raw text holds null
        // for it.
        auto user = std::make_shared<FBUser>(profile->UserID.value_or(""), profile->Name,
                                             Core::Json::JsonExtensions::Serialize(raw));
        if (success) {
            success(user);
        }
        return;
    }

    // The logger is held by reference, so it has to outlive the request. The callbacks are moved
    // in, and this is not captured, so the GetMe object need not live until the reply.
    auto callback = [&logger, success = std::move(success),
                     failure = std::move(failure)](const Sdk::GraphResult& result) {
        std::string error;
        if (result.Error) {
            logger.Error("An error occurred while fetching user info: {0}", *result.Error);
            error = *result.Error;
        } else {
            auto user = std::make_shared<FBUser>();
            if (ParseUser(result.RawResult, *user, error)) {
                if (success) {
                    success(user);
                }
                return;
            }
            logger.Error("An error occurred while fetching user info: {0}", error);
        }
        if (failure) {
            failure(error);
        }
    };
    sdk->API(detailed ? DetailedQuery : ShortQuery, Sdk::HttpMethod::GET, std::move(callback), std::nullopt);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Requests
