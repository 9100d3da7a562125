/*
 * Adds a score to the id and name of a user, as the element type of the ranked lists handed to
 * callers.
 */
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

#include "framework/social/Facebook/FBUser.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {

// A user with the score the social network keeps for them.
class ScoredFBUser final : public FBUser {
public:
    // A default-made user has a score of 0.
    ScoredFBUser() = default;
    ScoredFBUser(std::string id, std::optional<std::string> name, std::int64_t score)
        : FBUser(std::move(id), std::move(name)), score_(score) {}

    // Getter and setter share one name; the argument tells them apart.
    std::int64_t Score() const { return score_; }
    void Score(std::int64_t value) { score_ = value; }

private:
    std::int64_t score_ = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score
