#pragma once

#include "base/Event.h"
#include "framework/social/Facebook/Events/FacebookErrorEventArgs.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {
class IFacebook;
}

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events {

// A handler of a failure event, with its sender.
using FacebookErrorEventHandler =
    ::Base::Callback<void(IFacebook& sender, const FacebookErrorEventArgs& args)>;

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Events
