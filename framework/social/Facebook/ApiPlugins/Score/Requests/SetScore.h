#pragma once

#include <cstdint>
#include <functional>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests {

// Sets the player's score; the constructor starts the request. While the SDK is not initialised
// nothing is sent and neither callback runs; otherwise exactly one runs when the reply comes.
class SetScore final {
public:
    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void()>;

    static constexpr const char* Query = "/me/scores";

    SetScore(std::int64_t score, SuccessCallback successCallback, FailureCallback failureCallback);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests
