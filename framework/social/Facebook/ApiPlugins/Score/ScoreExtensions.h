/*
 * Lets code that holds only a service use its score operations without fetching the plug-in first.
 * The methods are static and share no state; the service is passed in on each call and is used
 * only during that call. The callback types are those of ScoreImplementation, so the functions a
 * caller supplies go through unchanged, and they may run before the call returns or later, as the
 * plug-in decides.
 */
#pragma once

#include <cstdint>
#include <string>

#include "framework/social/Facebook/ApiPlugins/Score/ScoreImplementation.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {

// The score operations of a service, each forwarded to its score plug-in.
class ScoreExtensions {
public:
    static void SetScore(IFacebookService& facebookService, std::int64_t score,
                         ScoreImplementation::SuccessCallback successCallback,
                         ScoreImplementation::FailureCallback failureCallback);
    static void GetScore(IFacebookService& facebookService, const std::string& facebookId,
                         ScoreImplementation::ScoreCallback successCallback,
                         ScoreImplementation::FailureCallback failureCallback);
    static void GetScoredFriends(IFacebookService& facebookService, bool includeSelf,
                                 ScoreImplementation::ScoredUsersCallback successCallback,
                                 ScoreImplementation::FailureCallback failureCallback);
    static void GetMyScore(IFacebookService& facebookService,
                           ScoreImplementation::ScoreCallback successCallback,
                           ScoreImplementation::FailureCallback failureCallback);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score
