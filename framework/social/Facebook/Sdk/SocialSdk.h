#pragma once

#include <memory>

#include "framework/social/Facebook/Sdk/ISocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

// The process-wide social-network SDK that the service and its requests use. Main thread only.
class SocialSdk {
public:
    // First use installs the desktop SDK. Callers hold the pointer for the length of their call, so
    // that an SDK replaced meanwhile stays alive until they are done.
    static std::shared_ptr<ISocialSdk> Current();
    // Makes the SDK current; nullptr goes back to a new desktop SDK.
    static void Install(std::shared_ptr<ISocialSdk> sdk);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
