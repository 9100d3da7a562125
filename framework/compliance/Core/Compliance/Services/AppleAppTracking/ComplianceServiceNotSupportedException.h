/*
 * Builds the error for an implementation that the device cannot run; the name goes to the base
 * twice, as the value ComplianceName() returns and as the start of the what() text.
 */
#pragma once

#include <string>

#include "framework/compliance/Core/Compliance/Services/ComplianceServiceException.h"

namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking {

// The device cannot run the implementation.
class ComplianceServiceNotSupportedException : public ComplianceServiceException {
public:
    explicit ComplianceServiceNotSupportedException(const std::string& complianceName)
        : ComplianceServiceException(
              complianceName, complianceName + " not supported (platform, OS version, geo-location, etc.)") {}
};

}  // namespace Corvane::Framework::Core::Compliance::Services::AppleAppTracking
