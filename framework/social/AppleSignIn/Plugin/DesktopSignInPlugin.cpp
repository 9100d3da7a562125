/*
 * Supplies a complete set of plugin objects for platforms without this sign-in, so the service can
 * run the same code everywhere. Requests are answered with an error posted to the scheduler, which
 * the service's updater later runs. The success callbacks are dropped.
 */
#include "framework/social/AppleSignIn/Plugin/DesktopSignInPlugin.h"

#include <utility>

#include "framework/social/AppleSignIn/Plugin/QueuedMessageScheduler.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

namespace {

// Keeps the scheduler only to deliver errors through it.
class UnsupportedManager final : public IAuthorizationManager {
public:
    explicit UnsupportedManager(std::shared_ptr<IMessageScheduler> scheduler)
        : scheduler_(std::move(scheduler)) {}

    // The callback isn't stored, as no credential can exist here to be revoked.
    void SetCredentialsRevokedCallback(std::function<void(const std::string&)>) override {}
    void QuickLogin(const QuickLoginArgs&, CredentialCallback, ErrorCallback error) override {
        Fail(std::move(error));
    }
    void LoginWithAppleId(const LoginArgs&, CredentialCallback, ErrorCallback error) override {
        Fail(std::move(error));
    }
    void GetCredentialState(const std::string&, StateCallback, ErrorCallback error) override {
        Fail(std::move(error));
    }

private:
    // Does nothing without an error callback. The error has no code, so the service doesn't take
    // it for a cancellation: a failed quick sign-in moves on to the full request, which fails the
    // same way.
    void Fail(ErrorCallback error) {
        if (!error) {
            return;
        }
        auto message = [error = std::move(error)] {
            error(AuthorizationError{std::nullopt, DesktopSignInPlugin::NotSupportedError});
        };
        // Posting lets the caller's request return before its error arrives. A scheduler of
        // another type, or none, offers no Post here, so the error is then delivered at once,
        // inside the request.
        if (auto* queued = dynamic_cast<QueuedMessageScheduler*>(scheduler_.get())) {
            queued->Post(std::move(message));
        } else {
            message();
        }
    }

    std::shared_ptr<IMessageScheduler> scheduler_;
};

class NoPayloadDeserializer final : public IPayloadDeserializer {};

}  // namespace

std::shared_ptr<IMessageScheduler> DesktopSignInPlugin::CreateScheduler() {
    return std::make_shared<QueuedMessageScheduler>();
}

std::shared_ptr<IPayloadDeserializer> DesktopSignInPlugin::CreatePayloadDeserializer() {
    return std::make_shared<NoPayloadDeserializer>();
}

std::shared_ptr<IAuthorizationManager> DesktopSignInPlugin::CreateAuthorizationManager(
    std::shared_ptr<IPayloadDeserializer>, std::shared_ptr<IMessageScheduler> scheduler) {
    return std::make_shared<UnsupportedManager>(std::move(scheduler));
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
