#pragma once

#include <memory>

#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

// The process-wide sign-in plugin. Main thread only.
class SignInPlugin {
public:
    // First use installs the desktop plugin.
    static std::shared_ptr<ISignInPlugin> Current();
    // Makes the plugin current; nullptr goes back to a new desktop plugin.
    static void Install(std::shared_ptr<ISignInPlugin> plugin);
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
