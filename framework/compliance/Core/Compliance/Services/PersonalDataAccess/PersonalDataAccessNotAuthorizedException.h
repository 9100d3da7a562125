/*
 * Reports a refused read with the identifier's key and the refusing implementation's name, both in
 * the message and as separate values.
 */
#pragma once

#include <string>
#include <utility>

#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/PersonalDataAccessException.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// A compliance implementation refuses the reading of an identifier.
class PersonalDataAccessNotAuthorizedException : public PersonalDataAccessException {
public:
    // The base is initialised before the members, so the message is built before the parameters
    // are moved from. Key "device-id" and name "X" give: Access to Personal Data 'device-id' is
    // not authorized by 'X' compliance implementation.
    PersonalDataAccessNotAuthorizedException(std::string personalDataKey, std::string complianceName)
        : PersonalDataAccessException("Access to Personal Data '" + personalDataKey +
                                      "' is not authorized by '" + complianceName +
                                      "' compliance implementation."),
          personalDataKey_(std::move(personalDataKey)),
          complianceName_(std::move(complianceName)) {}

    const std::string& PersonalDataKey() const { return personalDataKey_; }
    const std::string& ComplianceName() const { return complianceName_; }

private:
    std::string personalDataKey_;
    std::string complianceName_;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
