#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/OrderedMap.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests {

// The scores the application keeps for the player and the friends; the constructor starts the
// request. Exactly one callback runs: at once under limited login, which cannot reach the scores,
// else when the graph reply comes.
class GetScores final {
public:
    using ScoreMap = ::Base::OrderedMap<std::string, std::int64_t>;
    using SuccessCallback = std::function<void(const ScoreMap& scores)>;
    using FailureCallback = std::function<void()>;

    // Follows the application id.
    static constexpr const char* QuerySuffix = "/scores?fields=score,user&limit=1000";

    GetScores(bool limitedLogin, SuccessCallback successCallback, FailureCallback failureCallback);

    // User id to score of a reply, in reply order (a repeated id keeps its first place and takes the
    // later score), or false with the parse-error text.
    [[nodiscard]] static bool ParseScores(const std::string& raw, ScoreMap& scores, std::string& error);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score::Requests
