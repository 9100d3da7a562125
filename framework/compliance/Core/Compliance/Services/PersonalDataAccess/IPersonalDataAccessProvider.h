#pragma once

#include <string>

#include "base/Value.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/AccessAuthorizationResult.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// One kind of personal identifier under its key. Data() reads it afresh from the platform on every
// call (the empty Value for none); IsAccessAuthorized() says whether it may be read.
class IPersonalDataAccessProvider {
public:
    virtual ~IPersonalDataAccessProvider() = default;
    virtual const std::string& Key() const = 0;
    virtual ::Base::Value Data() = 0;
    virtual AccessAuthorizationResult IsAccessAuthorized() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
