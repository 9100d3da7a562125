/*
 * Plays back scripted answers to sign-in requests in place of a real platform. The plugin and its
 * managers share one Script, through which a test sets outcomes and reads what was asked. Answers
 * and revocations are posted to a queue, so they arrive only once that queue is updated, as the
 * service's updater does each frame.
 */
#include "framework/social/AppleSignIn/Plugin/FakeSignInPlugin.h"

#include <utility>

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

namespace {

class ScriptedManager final : public IAuthorizationManager {
public:
    ScriptedManager(std::shared_ptr<FakeSignInPlugin::Script> script,
                    std::shared_ptr<QueuedMessageScheduler> scheduler)
        : script_(std::move(script)), scheduler_(std::move(scheduler)) {}

    void SetCredentialsRevokedCallback(std::function<void(const std::string&)> callback) override {
        // Kept in the script rather than in the manager, so that Revoke can reach it; a later
        // registration replaces it.
        script_->revokedCallback = std::move(callback);
    }
    void QuickLogin(const QuickLoginArgs& args, CredentialCallback success, ErrorCallback error) override {
        script_->quickLoginCalls.push_back(args);
        Deliver(script_->quickLogin, std::move(success), std::move(error));
    }
    void LoginWithAppleId(const LoginArgs& args, CredentialCallback success, ErrorCallback error) override {
        script_->loginCalls.push_back(args);
        Deliver(script_->login, std::move(success), std::move(error));
    }
    void GetCredentialState(const std::string& userId, StateCallback success, ErrorCallback error) override {
        script_->credentialStateCalls.push_back(userId);
        // Copied when the request is made, so changing the script afterwards affects later
        // requests but not this answer.
        FakeSignInPlugin::Outcome outcome = script_->credentialState;
        scheduler_->Post([outcome, success = std::move(success), error = std::move(error)] {
            // A set state means success, whatever the error field holds; the credential field
            // isn't looked at.
            if (outcome.state) {
                if (success) {
                    success(*outcome.state);
                }
            } else if (error) {
                error(outcome.error);
            }
        });
    }

private:
    // Serves both kinds of sign-in. A non-null credential means success; otherwise the error is
    // delivered, so an outcome left at its defaults fails.
    void Deliver(const FakeSignInPlugin::Outcome& outcome, CredentialCallback success, ErrorCallback error) {
        scheduler_->Post([outcome, success = std::move(success), error = std::move(error)] {
            if (outcome.credential) {
                if (success) {
                    success(outcome.credential);
                }
            } else if (error) {
                error(outcome.error);
            }
        });
    }

    std::shared_ptr<FakeSignInPlugin::Script> script_;
    std::shared_ptr<QueuedMessageScheduler> scheduler_;
};

class ScriptedPayloadDeserializer final : public IPayloadDeserializer {};

}  // namespace

// Ignored until CreateScheduler has run, since there is no queue to post to. The callback is
// looked up when the message runs, so one registered between the post and the update is still
// called.
void FakeSignInPlugin::Revoke(const std::string& reason) {
    // The message holds its own reference to the script, which therefore outlives the plugin if
    // need be.
    std::shared_ptr<Script> script = script_;
    if (!script->scheduler) {
        return;
    }
    script->scheduler->Post([script, reason] {
        if (script->revokedCallback) {
            script->revokedCallback(reason);
        }
    });
}

std::shared_ptr<IMessageScheduler> FakeSignInPlugin::CreateScheduler() {
    auto scheduler = std::make_shared<QueuedMessageScheduler>();
    // Remembered so that Revoke uses the same queue the service pumps; a second call redirects
    // later revocations to the new queue.
    script_->scheduler = scheduler;
    return scheduler;
}

std::shared_ptr<IPayloadDeserializer> FakeSignInPlugin::CreatePayloadDeserializer() {
    return std::make_shared<ScriptedPayloadDeserializer>();
}

std::shared_ptr<IAuthorizationManager> FakeSignInPlugin::CreateAuthorizationManager(
    std::shared_ptr<IPayloadDeserializer>, std::shared_ptr<IMessageScheduler> scheduler) {
    ++script_->managersCreated;
    // The manager needs a queue it can post to. When the given scheduler is null or of another
    // type, the script's own queue takes its place, and a new one is made only if there is none.
    auto queued = std::dynamic_pointer_cast<QueuedMessageScheduler>(scheduler);
    if (!queued) {
        queued = script_->scheduler ? script_->scheduler : std::make_shared<QueuedMessageScheduler>();
    }
    return std::make_shared<ScriptedManager>(script_, std::move(queued));
}

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
