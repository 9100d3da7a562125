#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"

#include <nlohmann/json.hpp>

#include <memory>
#include <utility>

#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/FacebookServiceConsts.h"
#include "framework/social/Facebook/Requests/GraphReply.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests {

using Facebook::Requests::GraphReply;

bool GetScores::ParseScores(const std::string& raw, ScoreMap& scores, std::string& error) {
    nlohmann::json reply;
    if (!GraphReply::ParseObject(raw, reply, error)) {
        return false;
    }
    const nlohmann::json* data = GraphReply::DataList(reply, error);
    if (!data) {
        return false;
    }
    ScoreMap out;
    out.reserve(data->size());
    for (const nlohmann::json& entry : *data) {
        std::int64_t score = 0;
        std::string id;
        if (!GraphReply::IsObject(entry, error) || !GraphReply::Integer(entry, "score", score, error)) {
            return false;
        }
        const nlohmann::json* user = GraphReply::Object(entry, "user", error);
        if (!user || !GraphReply::Text(*user, "id", id, error)) {
            return false;
        }
        out.insert_or_assign(id, score);
    }
    scores = std::move(out);
    return true;
}

GetScores::GetScores(bool limitedLogin, SuccessCallback successCallback, FailureCallback failureCallback) {
    Logging::Logger& logger = Logging::Logger::Factory::Create<GetScores>();
    if (limitedLogin) {
        logger.Error("An error occurred while fetching user scores: {0}",
                     FacebookServiceConsts::LimitedLoginApiRestrictionError);
        if (failureCallback) {
            failureCallback();
        }
        return;
    }
    auto callback = [&logger, success = std::move(successCallback),
                     failure = std::move(failureCallback)](const Sdk::GraphResult& result) {
        std::string error;
        if (result.Error) {
            error = *result.Error;
        } else {
            ScoreMap scores;
            if (ParseScores(result.RawResult, scores, error)) {
                if (success) {
                    success(scores);
                }
                return;
            }
        }
        logger.Error("An error occurred while fetching user scores: {0}", error);
        if (failure) {
            failure();
        }
    };
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    sdk->API(sdk->AppId() + QuerySuffix, Sdk::HttpMethod::GET, std::move(callback), std::nullopt);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests
