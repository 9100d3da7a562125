#pragma once

#include "framework/core/Services/Base/IService.h"
#include "framework/social/Facebook/IFacebook.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// The key under which the social-network service is registered.
class IFacebookService : public IFacebook,
                         public virtual IFacebookScores,
                         public virtual IFacebookPictures,
                         public Core::Services::Base::IService {};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
