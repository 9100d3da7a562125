#pragma once

#include "framework/consent/Adapters/Response/UserDataResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// A CCPA reply of the user record's shape; the CCPA answers are read as the consent records.
class CCPAStatusResponse final : public UserDataResponse {};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
