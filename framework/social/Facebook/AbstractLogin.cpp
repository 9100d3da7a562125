/*
 * Runs a login through the social SDK and turns its result into one of two callbacks. The
 * constructor gathers the callbacks, the kind of login and the nonce in a shared state. Start
 * gives the SDK a callback holding that state, and AuthCallback later classifies the result with
 * FailureReasonOf. The callback owns the state and not the request, so it does not depend on the
 * request object still existing when the SDK answers.
 */
#include "framework/social/Facebook/AbstractLogin.h"

#include <openssl/rand.h>

#include <utility>

#include "base/Hex.h"
#include "framework/social/Facebook/Sdk/SocialSdk.h"

namespace Corvane::Framework::Services::SocialNetwork::Facebook {

namespace {

constexpr const char* kNonceError = "Cannot create a login nonce";

}  // namespace

// A failed generator leaves the nonce empty here; Start refuses a limited login in that case,
// while a standard login goes ahead.
AbstractLogin::AbstractLogin(const std::vector<std::string>&, bool limitedLogin, SuccessCallback success,
                             FailureCallback failure, Logging::Logger& logger)
    : state_(std::make_shared<State>(
          State{logger, std::move(success), std::move(failure), limitedLogin, NewNonce().value_or("")})) {}

std::optional<std::string> AbstractLogin::NewNonce() {
    unsigned char bytes[NonceBytes];
    if (RAND_bytes(bytes, static_cast<int>(sizeof bytes)) != 1) {
        return std::nullopt;
    }
    // Each byte becomes two digits, so 16 bytes give a nonce of 32 characters.
    return ::Base::HexLower(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes));
}

LoginFailureReason AbstractLogin::FailureReasonOf(const Sdk::LoginResult& result, bool limitedLogin,
                                                  const std::string& nonce, bool sdkLoggedIn) {
    if (result.Cancelled) {
        return LoginFailureReason::UserCancelled;
    }
    if (result.Error) {
        return LoginFailureReason::RequestError;
    }
    if (!sdkLoggedIn) {
        return LoginFailureReason::ApiNotLoggedIn;
    }
    if (!limitedLogin) {
        return LoginFailureReason::None;
    }
    const std::optional<std::string> returned =
        result.AuthenticationToken ? result.AuthenticationToken->Nonce : std::nullopt;
    // A result without a token, or a token without a nonce, counts as a mismatch.
    if (!returned || *returned != nonce) {
        return LoginFailureReason::RequestNonceNotMatched;
    }
    return LoginFailureReason::None;
}

void AbstractLogin::Start(
    const std::vector<std::string>& scope,
    const std::function<void(Sdk::ISocialSdk& sdk, Sdk::ISocialSdk::LoginCallback callback)>& standardLogin) {
    std::shared_ptr<Sdk::ISocialSdk> sdk = Sdk::SocialSdk::Current();
    std::shared_ptr<const State> state = state_;
    auto callback = [state](const Sdk::LoginResult& result) { AuthCallback(*state, result); };
    if (!state_->limitedLogin) {
        logger().Debug("Login in progress with Standard Login.");
        standardLogin(*sdk, std::move(callback));
        return;
    }
    logger().Debug("Login in progress with Limited Login.");
    if (state_->nonce.empty()) {
        // Without a nonce of its own the reply of a limited login could not be told from a replayed one.
        logger().Error(kNonceError);
        if (state_->failureCallback) {
            state_->failureCallback(LoginFailureReason::RequestError, std::string(kNonceError));
        }
        return;
    }
    sdk->LogInWithTrackingPreference(Sdk::LoginTracking::Limited, scope, state_->nonce, std::move(callback));
}

void AbstractLogin::AuthCallback(const State& state, const Sdk::LoginResult& result) {
    // The login state is asked for when the result arrives, not when the login was started.
    const bool loggedIn = Sdk::SocialSdk::Current()->IsLoggedIn();
    const LoginFailureReason reason = FailureReasonOf(result, state.limitedLogin, state.nonce, loggedIn);
    if (reason == LoginFailureReason::None) {
        if (state.successCallback) {
            state.successCallback();
        }
        return;
    }
    // A logged-out SDK or a nonce mismatch is found only when there is no error text, so those
    // reasons arrive without one; a cancelled result may still carry a text.
    if (state.failureCallback) {
        state.failureCallback(reason, result.Error);
    }
}

}  // namespace Corvane::Framework::Services::SocialNetwork::Facebook
