#pragma once

#include <string>

#include "framework/core/Services/Base/IService.h"

namespace Corvane::Framework::Services::User {

// The installation's stable, anonymous user id and whether this start is the first one after
// installation.
class IUserService : public Core::Services::Base::IService {
public:
    virtual std::string GetUserId() = 0;
    virtual bool IsFirstInstall() = 0;
};

}  // namespace Corvane::Framework::Services::User
