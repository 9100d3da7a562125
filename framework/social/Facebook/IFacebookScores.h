/*
 * Gives an implementer one slot for a shared score plug-in, read and replaced through two
 * overloads of the same name.
 */
#pragma once

#include <memory>

namespace Corvane::Framework::Services::SocialNetwork::Facebook::ApiPlugins::Score {
// Declaring the class is enough, as only shared pointers to it appear here.
class ScoreImplementation;
}

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// Carries the score plug-in.
class IFacebookScores {
public:
    virtual ~IFacebookScores() = default;
    virtual std::shared_ptr<ApiPlugins::Score::ScoreImplementation> Score() const = 0;
    virtual void Score(std::shared_ptr<ApiPlugins::Score::ScoreImplementation> value) = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
