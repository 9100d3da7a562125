/*
 * Keeps the current sign-in plugin in one slot that is filled on demand: on the first request, and
 * again after a reset or an install of nullptr.
 */
#include "framework/social/AppleSignIn/Plugin/SignInPlugin.h"

#include <utility>

#include "base/Reset.h"
#include "framework/social/AppleSignIn/Plugin/DesktopSignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

namespace {

std::shared_ptr<ISignInPlugin>& Slot() {
    static std::shared_ptr<ISignInPlugin> plugin;
    // A static initialiser runs once, so the reset is registered a single time, on the first
    // access to the slot.
    static const bool registered = ::Base::RegisterReset(
        "Corvane.Framework.Services.SocialNetwork.AppleSignIn.Plugin.SignInPlugin", [] { plugin.reset(); });
    (void)registered;
    return plugin;
}

}  // namespace

std::shared_ptr<ISignInPlugin> SignInPlugin::Current() {
    std::shared_ptr<ISignInPlugin>& plugin = Slot();
    if (!plugin) {
        plugin = std::make_shared<DesktopSignInPlugin>();
    }
    return plugin;
}

void SignInPlugin::Install(std::shared_ptr<ISignInPlugin> plugin) {
    Slot() = std::move(plugin);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
