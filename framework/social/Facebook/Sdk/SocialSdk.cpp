/*
 * Keeps one shared SDK pointer in a function-local static and fills it lazily: Current builds a
 * DesktopSocialSdk whenever the slot is empty, be it on first use, after Install was given null,
 * or after the registered reset cleared it.
 */
#include "framework/social/Facebook/Sdk/SocialSdk.h"

#include <utility>

#include "base/Reset.h"
#include "framework/social/Facebook/Sdk/DesktopSocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk {

namespace {

std::shared_ptr<ISocialSdk>& Slot() {
    static std::shared_ptr<ISocialSdk> sdk;
    static const bool registered = ::Base::RegisterReset(
        "Corvane.Framework.Services.SocialNetwork.Facebook.Sdk.SocialSdk", [] { sdk.reset(); });
    (void)registered;
    return sdk;
}

}  // namespace

std::shared_ptr<ISocialSdk> SocialSdk::Current() {
    std::shared_ptr<ISocialSdk>& sdk = Slot();
    if (!sdk) {
        sdk = std::make_shared<DesktopSocialSdk>();
    }
    return sdk;
}

void SocialSdk::Install(std::shared_ptr<ISocialSdk> sdk) {
    Slot() = std::move(sdk);
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook::Sdk
