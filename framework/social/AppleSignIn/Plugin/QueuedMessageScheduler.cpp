/*
 * Drains the posted callbacks one batch at a time, so a callback may post further ones without
 * disturbing the run in progress.
 */
#include "framework/social/AppleSignIn/Plugin/QueuedMessageScheduler.h"

#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

void QueuedMessageScheduler::Update() {
    // Emptying the queue first means that a callback which posts grows queue_ and not the vector
    // being walked.
    std::vector<std::function<void()>> batch = std::move(queue_);
    queue_.clear();
    for (std::size_t i = 0; i < batch.size(); ++i) {
        std::function<void()> message = std::move(batch[i]);
        try {
            if (message) {
                message();
            }
        } catch (...) {
            // The rest of the batch goes before what was posted meanwhile.
            queue_.insert(queue_.begin(),
                          std::make_move_iterator(batch.begin() + static_cast<std::ptrdiff_t>(i) + 1),
                          std::make_move_iterator(batch.end()));
            throw;
        }
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
