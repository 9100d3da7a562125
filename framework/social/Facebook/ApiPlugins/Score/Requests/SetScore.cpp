/*
 * Posts a score as the form field "score" and reports the outcome through one of two callbacks.
 * The callback owns both functions and captures nothing of the SetScore object, which may
 * therefore be gone when the reply comes.
 */
#include "framework/social/Facebook/ApiPlugins/Score/Requests/SetScore.h"

#include <memory>
#include <string>
#include <utility>

#include "base/Text.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests {

SetScore::SetScore(std::int64_t score, SuccessCallback successCallback, FailureCallback failureCallback) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    if (!sdk->IsInitialized()) {
        return;
    }
    std::string text;
    ::Base::AppendInt(text, score);
    auto callback = [success = std::move(successCallback),
                     failure = std::move(failureCallback)](const Sdk::GraphResult& result) {
        // Only the error decides: a reply without one counts as success whatever its body says,
        // and an empty callback is skipped.
        if (result.Error) {
            if (failure) {
                failure();
            }
        } else if (success) {
            success();
        }
    };
    sdk->API(Query, Sdk::HttpMethod::POST, std::move(callback), Sdk::FormFields{{"score", text}});
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests
