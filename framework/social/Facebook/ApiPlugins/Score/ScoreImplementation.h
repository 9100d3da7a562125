#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/OrderedMap.h"
#include "framework/social/Facebook/ApiPlugins/IFacebookApiPlugin.h"
#include "framework/social/Facebook/ApiPlugins/Score/ScoredFBUser.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {

// Scores of the player and the friends, with an in-memory cache per user id that spares graph calls
// for an hour. Main thread only.
class ScoreImplementation : public IFacebookApiPlugin {
public:
    struct ScoreCache {
        std::int64_t Score = 0;
        // Epoch seconds of the last write.
        std::int64_t Timestamp = 0;
    };

    // Orders users by score, highest first.
    struct ScoreComparer {
        // -1 when x comes first (higher score), 1 when y does, 0 for equal scores.
        static int Compare(const ScoredFBUser& x, const ScoredFBUser& y);
        bool operator()(const ScoredFBUser& x, const ScoredFBUser& y) const { return Compare(x, y) < 0; }
    };

    using SuccessCallback = std::function<void()>;
    using FailureCallback = std::function<void()>;
    using ScoreCallback = std::function<void(std::int64_t score)>;
    using ScoredUsersCallback = std::function<void(const std::vector<ScoredFBUser>& users)>;
    using ScoreMap = ::Base::OrderedMap<std::string, std::int64_t>;

    // An entry is valid while less than this many seconds old.
    static constexpr std::int64_t ScoreCacheExpirationDuration = 3600;

    // The plug-in of that service, which outlives it.
    explicit ScoreImplementation(IFacebookService& facebookService);
    ~ScoreImplementation() override;

    IFacebookService& Service() const override { return *service_; }

    // Fills the cache for the friends and the player.
    void WarmupCache();
    // Sets the player's score; on success the cache of the player's id holds it, success runs and
    // the service raises its score-update event. Nothing runs while the SDK is not initialised.
    void SetScore(std::int64_t score, SuccessCallback successCallback, FailureCallback failureCallback);
    void GetMyScore(ScoreCallback successCallback, FailureCallback failureCallback);
    void GetScore(const std::string& facebookUserId, ScoreCallback successCallback,
                  FailureCallback failureCallback);
    // The friends (and the player when includeSelf) with their scores, highest first.
    void GetScoredFriends(bool includeSelf, ScoredUsersCallback successCallback,
                          FailureCallback failureCallback);

    // Writes a positive score under the id with the current time.
    void UpdateCache(const std::string& userId, std::int64_t score);
    // Writes every positive score.
    void UpdateCachesFromDictionary(const ScoreMap& scores);
    // The entry of the id while it is valid, else none.
    const ScoreCache* ValidEntry(const std::string& userId) const;

private:
    // A user id that may be none: no entry and no reply ever matches none.
    void GetScoreOf(const std::optional<std::string>& facebookUserId, ScoreCallback successCallback,
                    FailureCallback failureCallback);

    IFacebookService* service_;
    std::unordered_map<std::string, ScoreCache> scoreCache_;
    // Callbacks of requests in flight hold it; they do nothing once the plug-in is gone.
    std::shared_ptr<int> lifetime_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score
