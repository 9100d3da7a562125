#pragma once

#include <functional>
#include <vector>

#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

// An on-demand message scheduler: posted callbacks wait until the next Update, which runs those
// posted before it began, in order. An exception from a callback reaches the caller of Update; the
// callbacks after it wait for the next Update.
class QueuedMessageScheduler final : public IMessageScheduler {
public:
    void Post(std::function<void()> message) { queue_.push_back(std::move(message)); }
    void Update() override;
    std::size_t Pending() const { return queue_.size(); }

private:
    std::vector<std::function<void()>> queue_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
