/*
 * Turns an implementation's name into the error for one that is switched off: for "X", what()
 * reads "Compliance service X is not enabled." and ComplianceName() gives "X".
 */
#pragma once

#include <string>

#include "framework/compliance/Core/Compliance/Services/ComplianceServiceException.h"

namespace Corvane::Framework::Core::Compliance::Services {

// The implementation was switched off by configuration.
class ComplianceServiceNotEnabledException : public ComplianceServiceException {
public:
    explicit ComplianceServiceNotEnabledException(const std::string& complianceName)
        : ComplianceServiceException(complianceName,
                                     "Compliance service " + complianceName + " is not enabled.") {}
};

}  // namespace Corvane::Framework::Core::Compliance::Services
