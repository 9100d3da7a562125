#pragma once

#include <optional>
#include <string>
#include <utility>

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// Whether a personal identifier may be read, and when not, the compliance implementation that
// refuses (nullopt when authorised).
class AccessAuthorizationResult {
public:
    // Not authorised, by no one named.
    AccessAuthorizationResult() = default;
    AccessAuthorizationResult(bool authorized, std::optional<std::string> notAuthorizedBy)
        : authorized_(authorized), notAuthorizedBy_(std::move(notAuthorizedBy)) {}

    bool Authorized() const { return authorized_; }
    const std::optional<std::string>& NotAuthorizedBy() const { return notAuthorizedBy_; }

private:
    bool authorized_ = false;
    std::optional<std::string> notAuthorizedBy_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
