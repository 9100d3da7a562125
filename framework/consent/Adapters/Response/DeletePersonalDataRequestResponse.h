#pragma once

#include "framework/consent/Adapters/Response/UserDataResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The user record's shape for "/personal-data/delete"; its replies are read as
// ShowPersonalDataRequestResponse.
class DeletePersonalDataRequestResponse final : public UserDataResponse {};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
