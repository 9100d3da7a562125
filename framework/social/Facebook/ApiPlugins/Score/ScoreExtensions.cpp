/*
 * Passes each score call on to the plug-in that the given service returns from Score(). Nothing is
 * kept or checked here, so caching, requests and the choice of callback all follow the rules of
 * ScoreImplementation.
 */
#include "framework/social/Facebook/ApiPlugins/Score/ScoreExtensions.h"

#include <utility>

#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {

// The callbacks are taken by value and moved on, so the plug-in becomes their owner without
// another copy.
void ScoreExtensions::SetScore(IFacebookService& facebookService, std::int64_t score,
                               ScoreImplementation::SuccessCallback successCallback,
                               ScoreImplementation::FailureCallback failureCallback) {
    facebookService.Score()->SetScore(score, std::move(successCallback), std::move(failureCallback));
}

// A valid cached score makes the success callback run before this call returns.
void ScoreExtensions::GetScore(IFacebookService& facebookService, const std::string& facebookId,
                               ScoreImplementation::ScoreCallback successCallback,
                               ScoreImplementation::FailureCallback failureCallback) {
    facebookService.Score()->GetScore(facebookId, std::move(successCallback), std::move(failureCallback));
}

// Either path is possible here too: the list comes at once when every user has a valid cache
// entry, otherwise after a request.
void ScoreExtensions::GetScoredFriends(IFacebookService& facebookService, bool includeSelf,
                                       ScoreImplementation::ScoredUsersCallback successCallback,
                                       ScoreImplementation::FailureCallback failureCallback) {
    facebookService.Score()->GetScoredFriends(includeSelf, std::move(successCallback),
                                              std::move(failureCallback));
}

// The player's id is looked up by the plug-in, not here.
void ScoreExtensions::GetMyScore(IFacebookService& facebookService,
                                 ScoreImplementation::ScoreCallback successCallback,
                                 ScoreImplementation::FailureCallback failureCallback) {
    facebookService.Score()->GetMyScore(std::move(successCallback), std::move(failureCallback));
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score
