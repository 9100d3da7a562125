/*
 * Keeps the implementation's name beside the message of std::runtime_error, so that a handler can
 * tell which implementation failed without parsing what(); derived exceptions supply both texts.
 */
#pragma once

#include <stdexcept>
#include <string>
#include <utility>

namespace Corvane::Framework::Core::Compliance::Services {

// A compliance implementation refused or failed; names the implementation.
class ComplianceServiceException : public std::runtime_error {
public:
    ComplianceServiceException(std::string complianceName, const std::string& message)
        : std::runtime_error(message), complianceName_(std::move(complianceName)) {}

    const std::string& ComplianceName() const { return complianceName_; }

private:
    std::string complianceName_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services
