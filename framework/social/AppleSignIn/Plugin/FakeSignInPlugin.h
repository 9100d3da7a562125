#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/social/AppleSignIn/Plugin/ISignInPlugin.h"
#include "framework/social/AppleSignIn/Plugin/QueuedMessageScheduler.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

// A scriptable plugin for tests. Each request takes its answer from the script (a credential or
// state for success, else the error) and delivers it through the scheduler of its manager, so the
// answer comes at the scheduler's next Update. Every request is recorded.
class FakeSignInPlugin final : public ISignInPlugin {
public:
    struct Outcome {
        std::shared_ptr<const Credential> credential;
        std::optional<CredentialState> state;
        AuthorizationError error;
    };
    struct Script {
        bool supported = true;
        Outcome quickLogin;
        Outcome login;
        Outcome credentialState;
        std::vector<QuickLoginArgs> quickLoginCalls;
        std::vector<LoginArgs> loginCalls;
        std::vector<std::string> credentialStateCalls;
        std::function<void(const std::string&)> revokedCallback;
        std::shared_ptr<QueuedMessageScheduler> scheduler;
        int managersCreated = 0;
    };

    FakeSignInPlugin() : script_(std::make_shared<Script>()) {}

    Script& script() { return *script_; }
    // The platform revokes the credential: the revoked callback, through the scheduler.
    void Revoke(const std::string& reason);

    std::shared_ptr<IMessageScheduler> CreateScheduler() override;
    std::shared_ptr<IPayloadDeserializer> CreatePayloadDeserializer() override;
    std::shared_ptr<IAuthorizationManager> CreateAuthorizationManager(
        std::shared_ptr<IPayloadDeserializer> deserializer,
        std::shared_ptr<IMessageScheduler> scheduler) override;
    bool IsCurrentPlatformSupported() override { return script_->supported; }

private:
    std::shared_ptr<Script> script_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
