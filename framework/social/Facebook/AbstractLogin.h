#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/Logging/Logger.h"
#include "framework/social/Facebook/LoginFailureReason.h"
#include "framework/social/Facebook/Sdk/ISocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

// One login request. The constructor of a concrete request starts the login; the SDK's result
// decides between the success and the failure callback, exactly one of which runs. Each request
// carries a nonce of its own, 16 random bytes as lower-case hexadecimal text, which a limited login
// hands to the SDK and finds again in the token of its result.
class AbstractLogin {
public:
    using SuccessCallback = std::function<void()>;
    using FailureCallback =
        std::function<void(LoginFailureReason reason, const std::optional<std::string>& error)>;

    // The bytes of a nonce.
    static constexpr std::size_t NonceBytes = 16;

    virtual ~AbstractLogin() = default;
    AbstractLogin(const AbstractLogin&) = delete;
    AbstractLogin& operator=(const AbstractLogin&) = delete;

    // This request's nonce; empty when the random generator failed.
    const std::string& Nonce() const { return state_->nonce; }

    // A fresh nonce from the cryptographic random generator, or none when it fails.
    static std::optional<std::string> NewNonce();

    // How a login's result fails, first match wins: cancelled, an error text, the SDK logged out,
    // then for a limited login a token nonce other than the request's. None for a success.
    static LoginFailureReason FailureReasonOf(const Sdk::LoginResult& result, bool limitedLogin,
                                              const std::string& nonce, bool sdkLoggedIn);

protected:
    // The scope is not kept; the concrete request hands it to the SDK.
    AbstractLogin(const std::vector<std::string>& scope, bool limitedLogin, SuccessCallback success,
                  FailureCallback failure, Logging::Logger& logger);

    // Starts the limited login with the request's nonce when limitedLogin is set, else calls
    // standardLogin with the result callback.
    void Start(const std::vector<std::string>& scope,
               const std::function<void(Sdk::ISocialSdk& sdk, Sdk::ISocialSdk::LoginCallback callback)>&
                   standardLogin);

    Logging::Logger& logger() const { return state_->logger; }

private:
    struct State {
        Logging::Logger& logger;
        SuccessCallback successCallback;
        FailureCallback failureCallback;
        bool limitedLogin;
        std::string nonce;
    };
    static void AuthCallback(const State& state, const Sdk::LoginResult& result);

    std::shared_ptr<State> state_;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
