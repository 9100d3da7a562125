/*
 * Answers score queries from a cache by user id and falls back on a graph request when an entry is
 * missing or too old. A request brings the scores of all users in the reply, so every reply
 * refreshes the cache for all of them, whoever was asked for. Callbacks of requests capture a weak
 * pointer to lifetime_ and test it before they touch the plug-in. A cached answer is given before
 * the call returns, one from a request when the reply comes.
 */
#include "framework/social/Facebook/ApiPlugins/Score/ScoreImplementation.h"

#include <algorithm>
#include <utility>

#include "framework/core/Chrono/DateTimeUtils.h"
#include "framework/social/Facebook/ApiPlugins/Score/Requests/GetScores.h"
#include "framework/social/Facebook/ApiPlugins/Score/Requests/SetScore.h"
#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {

using Core::Chrono::DateTimeUtils;

namespace {

// An entry 3599 seconds old is valid, one of 3600 is not. A timestamp ahead of now gives a
// negative age and counts as valid.
bool IsValid(const ScoreImplementation::ScoreCache& entry, std::int64_t now) {
    return now - entry.Timestamp < ScoreImplementation::ScoreCacheExpirationDuration;
}

using Ranking = std::vector<std::pair<std::int64_t, const FBUser*>>;

// The users with their scores, highest first (the order of ScoreComparer). The pairs are sorted
// rather than the users, which would move every name around.
std::vector<ScoredFBUser> Ranked(Ranking& ranking) {
    // This reorders the caller's vector. The sort is not stable, so users with equal scores come
    // in no particular order.
    std::sort(ranking.begin(), ranking.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
    std::vector<ScoredFBUser> users;
    users.reserve(ranking.size());
    for (const auto& [score, user] : ranking) {
        // Names and ids are copied here, so the result does not depend on the user pointers
        // afterwards.
        users.emplace_back(user->Id(), user->Name(), score);
    }
    return users;
}

}  // namespace

int ScoreImplementation::ScoreComparer::Compare(const ScoredFBUser& x, const ScoredFBUser& y) {
    // Comparing instead of subtracting avoids overflow with scores far apart.
    if (x.Score() > y.Score()) {
        return -1;
    }
    if (x.Score() < y.Score()) {
        return 1;
    }
    return 0;
}

ScoreImplementation::ScoreImplementation(IFacebookService& facebookService)
    : service_(&facebookService), lifetime_(std::make_shared<int>(0)) {}

ScoreImplementation::~ScoreImplementation() = default;

// An expired entry is reported as none but stays in the map until a new score overwrites it.
const ScoreImplementation::ScoreCache* ScoreImplementation::ValidEntry(const std::string& userId) const {
    auto it = scoreCache_.find(userId);
    if (it == scoreCache_.end() || !IsValid(it->second, DateTimeUtils::GetCurrentEpochSeconds())) {
        return nullptr;
    }
    return &it->second;
}

void ScoreImplementation::UpdateCache(const std::string& userId, std::int64_t score) {
    // A score below 1 is not stored and leaves an existing entry alone. A user without a positive
    // score therefore never gets an entry, and queries for them go to the graph.
    if (score < 1) {
        return;
    }
    scoreCache_[userId] = ScoreCache{score, DateTimeUtils::GetCurrentEpochSeconds()};
}

void ScoreImplementation::UpdateCachesFromDictionary(const ScoreMap& scores) {
    // One time is read for the whole reply, so its entries expire together.
    const std::int64_t now = DateTimeUtils::GetCurrentEpochSeconds();
    for (const auto& [userId, score] : scores) {
        if (score > 0) {
            scoreCache_[userId] = ScoreCache{score, now};
        }
    }
}

void ScoreImplementation::SetScore(std::int64_t score, SuccessCallback successCallback,
                                   FailureCallback failureCallback) {
    std::weak_ptr<int> alive = lifetime_;
    Requests::SetScore request(
        score,
        [this, alive, score, success = std::move(successCallback)] {
            // This test must come before any use of this, which the lambda holds as a plain
            // pointer.
            if (alive.expired()) {
                return;
            }
            // Without a user id (no token) there is nobody to cache the score for.
            if (std::optional<std::string> userId = service_->GetUserId()) {
                // The cache is written before success runs, so a query made inside that callback
                // already finds a positive new score.
                UpdateCache(*userId, score);
            }
            if (success) {
                success();
            }
            service_->UpdateFBScore();
        },
        std::move(failureCallback));
}

void ScoreImplementation::GetMyScore(ScoreCallback successCallback, FailureCallback failureCallback) {
    GetScoreOf(service_->GetUserId(), std::move(successCallback), std::move(failureCallback));
}

void ScoreImplementation::GetScore(const std::string& facebookUserId, ScoreCallback successCallback,
                                   FailureCallback failureCallback) {
    GetScoreOf(facebookUserId, std::move(successCallback), std::move(failureCallback));
}

// Looks in the cache first, then asks for the whole score list and picks the id from it. Without
// an id the request is still sent and its reply fills the cache, but the call ends in failure.
void ScoreImplementation::GetScoreOf(const std::optional<std::string>& facebookUserId,
                                     ScoreCallback successCallback, FailureCallback failureCallback) {
    if (facebookUserId) {
        if (const ScoreCache* entry = ValidEntry(*facebookUserId)) {
            if (successCallback) {
                successCallback(entry->Score);
            }
            return;
        }
    }
    // The failure callback is copied into the lambda, not moved, because it is needed twice: for a
    // reply that lacks the user, and by the request itself for an error or limited login.
    std::weak_ptr<int> alive = lifetime_;
    Requests::GetScores request(
        service_->IsLimitedLoginActive(),
        [this, alive, facebookUserId, success = std::move(successCallback),
         failure = failureCallback](const ScoreMap& scores) {
            if (alive.expired()) {
                return;
            }
            // The cache is refreshed before the user is looked up, so a reply without that user
            // still serves later queries.
            UpdateCachesFromDictionary(scores);
            const std::int64_t* score = facebookUserId ? scores.get(*facebookUserId) : nullptr;
            if (!score) {
                if (failure) {
                    failure();
                }
                return;
            }
            UpdateCache(*facebookUserId, *score);
            if (success) {
                success(*score);
            }
        },
        failureCallback);
}

void ScoreImplementation::GetScoredFriends(bool includeSelf, ScoredUsersCallback successCallback,
                                           FailureCallback failureCallback) {
    // The list may be null and so may the player; count covers what is there. With neither, the
    // loop below does not run and success gets an empty list without a request.
    std::shared_ptr<const FBUserList> friends = service_->GetFriends();
    FBUserPtr self = includeSelf ? service_->GetMe() : nullptr;
    const std::size_t count = (friends ? friends->size() : 0) + (self ? 1 : 0);
    // Indexes run through the friends first and then the player: with 3 friends, index 3 is the
    // player.
    auto userAt = [&friends, &self](std::size_t i) -> const FBUser& {
        return friends && i < friends->size() ? *(*friends)[i] : *self;
    };

    Ranking cached;
    cached.reserve(count);
    const std::int64_t now = DateTimeUtils::GetCurrentEpochSeconds();
    bool complete = true;
    for (std::size_t i = 0; i < count; ++i) {
        const FBUser& user = userAt(i);
        auto it = scoreCache_.find(user.Id());
        if (it == scoreCache_.end() || !IsValid(it->second, now)) {
            // One user without a valid entry is enough to drop the cached result and request all
            // scores, so a list never mixes old and new scores.
            complete = false;
            break;
        }
        cached.emplace_back(it->second.Score, &user);
    }
    if (complete) {
        const std::vector<ScoredFBUser> scored = Ranked(cached);
        if (successCallback) {
            successCallback(scored);
        }
        return;
    }

    std::weak_ptr<int> alive = lifetime_;
    Requests::GetScores request(
        service_->IsLimitedLoginActive(),
        [this, alive, friends, self, count, success = std::move(successCallback)](const ScoreMap& scores) {
            if (alive.expired()) {
                return;
            }
            UpdateCachesFromDictionary(scores);
            auto userAt = [&friends, &self](std::size_t i) -> const FBUser& {
                return friends && i < friends->size() ? *(*friends)[i] : *self;
            };
            // The first user of each id.
            std::unordered_map<std::string_view, std::size_t> firstOfId;
            firstOfId.reserve(count);
            for (std::size_t i = 0; i < count; ++i) {
                // try_emplace keeps the first index, so a player who is also among the friends is
                // listed once, as the friend.
                firstOfId.try_emplace(userAt(i).Id(), i);
            }
            Ranking ranking;
            // Each id of the reply adds at most one user: with 300 users and 120 scores there can
            // be no more than 120 pairs.
            ranking.reserve(std::min(count, scores.size()));
            for (const auto& [userId, score] : scores) {
                auto it = firstOfId.find(userId);
                // Scores of other users are passed over, and users the reply does not name are
                // left out of the result.
                if (it != firstOfId.end()) {
                    ranking.emplace_back(score, &userAt(it->second));
                }
            }
            const std::vector<ScoredFBUser> result = Ranked(ranking);
            if (success) {
                success(result);
            }
        },
        std::move(failureCallback));
}

// Only the side effect on the cache matters, so both callbacks are empty. While all entries are
// valid no request is made.
void ScoreImplementation::WarmupCache() {
    GetScoredFriends(
        true, [](const std::vector<ScoredFBUser>&) {}, [] {});
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score
