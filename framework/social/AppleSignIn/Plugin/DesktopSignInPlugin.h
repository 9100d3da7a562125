#pragma once

#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

// The plugin of a platform without platform-account sign-in: it reports the platform unsupported,
// and every sign-in and credential-state request ends in an error without a code.
class DesktopSignInPlugin final : public ISignInPlugin {
public:
    static constexpr const char* NotSupportedError = "Sign-in is not supported on this platform";

    std::shared_ptr<IMessageScheduler> CreateScheduler() override;
    std::shared_ptr<IPayloadDeserializer> CreatePayloadDeserializer() override;
    std::shared_ptr<IAuthorizationManager> CreateAuthorizationManager(
        std::shared_ptr<IPayloadDeserializer> deserializer,
        std::shared_ptr<IMessageScheduler> scheduler) override;
    bool IsCurrentPlatformSupported() override { return false; }
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
