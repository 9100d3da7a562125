#pragma once

#include <memory>
#include <string>

#include "base/Value.h"
#include "framework/compliance/Core/Compliance/Services/PersonalDataAccess/AccessAuthorizationResult.h"

namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess {

// An identifier as a provider answers it: null for none, otherwise an immutable value (a text for
// the built-in providers). Shared, so that a fixed answer costs no copy.
using PersonalData = std::shared_ptr<const ::Base::Value>;

// One kind of personal identifier under its key. Data() reads it afresh from the platform on every
// call; IsAccessAuthorized() says whether it may be read.
class IPersonalDataAccessProvider {
public:
    virtual ~IPersonalDataAccessProvider() = default;
    virtual const std::string& Key() const = 0;
    virtual PersonalData Data() = 0;
    virtual AccessAuthorizationResult IsAccessAuthorized() = 0;
};

}  // namespace Corvane::Framework::Core::Compliance::Services::PersonalDataAccess
