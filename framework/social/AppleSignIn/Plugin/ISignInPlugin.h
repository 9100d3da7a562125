#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>

#include "base/EnumNames.h"

namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin {

// What a sign-in may ask for; combined as flags.
enum class LoginOptions : int { None = 0, IncludeFullName = 1, IncludeEmail = 2 };
constexpr LoginOptions operator|(LoginOptions a, LoginOptions b) {
    return static_cast<LoginOptions>(static_cast<int>(a) | static_cast<int>(b));
}

// The platform's state of a user's credential.
enum class CredentialState : int { Revoked = 0, Authorized = 1, NotFound = 2, Transferred = 3 };
BASE_ENUM_NAMES(CredentialState, Revoked, Authorized, NotFound, Transferred)

// The parts of a person's name; each may be absent.
struct PersonName {
    std::optional<std::string> NamePrefix;
    std::optional<std::string> GivenName;
    std::optional<std::string> MiddleName;
    std::optional<std::string> FamilyName;
    std::optional<std::string> NameSuffix;
};

// A credential of a completed sign-in.
class Credential {
public:
    explicit Credential(std::string user) : user_(std::move(user)) {}
    virtual ~Credential() = default;
    const std::string& User() const { return user_; }

private:
    std::string user_;
};

// The credential of a sign-in with the platform account: it may also carry the name and e-mail.
class AppleIDCredential final : public Credential {
public:
    AppleIDCredential(std::string user, std::optional<PersonName> fullName, std::optional<std::string> email)
        : Credential(std::move(user)), fullName_(std::move(fullName)), email_(std::move(email)) {}
    const std::optional<PersonName>& FullName() const { return fullName_; }
    const std::optional<std::string>& Email() const { return email_; }

private:
    std::optional<PersonName> fullName_;
    std::optional<std::string> email_;
};

// A failed authorisation: the platform's error code, when it gave one.
struct AuthorizationError {
    std::optional<int> Code;
    std::string Description;

    std::optional<int> GetAuthorizationErrorCode() const { return Code; }
};

struct QuickLoginArgs {
    std::optional<std::string> Nonce;
    std::optional<std::string> State;
};

struct LoginArgs {
    LoginOptions Options = LoginOptions::None;
    std::optional<std::string> Nonce;
    std::optional<std::string> State;
};

// Reads the platform's payloads into credentials and errors.
class IPayloadDeserializer {
public:
    virtual ~IPayloadDeserializer() = default;
};

// Holds the plugin's callbacks until Update runs them (on the main thread).
class IMessageScheduler {
public:
    virtual ~IMessageScheduler() = default;
    virtual void Update() = 0;
};

// The sign-in operations. Every callback is delivered through the manager's scheduler.
class IAuthorizationManager {
public:
    using CredentialCallback = std::function<void(const std::shared_ptr<const Credential>& credential)>;
    using ErrorCallback = std::function<void(const AuthorizationError& error)>;
    using StateCallback = std::function<void(CredentialState state)>;

    virtual ~IAuthorizationManager() = default;
    // Called with a text when the platform revokes the credential.
    virtual void SetCredentialsRevokedCallback(std::function<void(const std::string& reason)> callback) = 0;
    // A sign-in with a credential the device already holds.
    virtual void QuickLogin(const QuickLoginArgs& args, CredentialCallback success, ErrorCallback error) = 0;
    virtual void LoginWithAppleId(const LoginArgs& args, CredentialCallback success, ErrorCallback error) = 0;
    virtual void GetCredentialState(const std::string& userId, StateCallback success,
                                    ErrorCallback error) = 0;
};

// The platform-account sign-in plugin.
class ISignInPlugin {
public:
    virtual ~ISignInPlugin() = default;
    virtual std::shared_ptr<IMessageScheduler> CreateScheduler() = 0;
    virtual std::shared_ptr<IPayloadDeserializer> CreatePayloadDeserializer() = 0;
    virtual std::shared_ptr<IAuthorizationManager> CreateAuthorizationManager(
        std::shared_ptr<IPayloadDeserializer> deserializer, std::shared_ptr<IMessageScheduler> scheduler) = 0;
    virtual bool IsCurrentPlatformSupported() = 0;
};

}  // namespace Corvane::Framework::Services::SocialNetwork::AppleSignIn::Plugin
