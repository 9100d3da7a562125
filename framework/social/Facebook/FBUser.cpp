/*
 * Decides whether a user is the logged-in player by asking the registered social service.
 */
#include "framework/social/Facebook/FBUser.h"

#include "framework/core/Services/Base/ServiceLocator.h"
#include "framework/social/Facebook/IFacebookService.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

bool FBUser::IsSelf() const {
    const std::optional<std::string> userId =
        Core::Services::Base::ServiceLocator::Instance().GetService<IFacebookService>()->GetUserId();
    // With no user id at hand, nobody is self.
    return userId && *userId == id_;
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
