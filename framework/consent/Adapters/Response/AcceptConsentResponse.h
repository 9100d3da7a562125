#pragma once

#include "framework/consent/Adapters/Response/UserDataResponse.h"

namespace Corvane::Framework::Services::Compliance::Adapters::Response {

// The reply to "/consent/accept" and "/ccpa/accept".
class AcceptConsentResponse final : public UserDataResponse {};

}  // namespace Corvane::Framework::Services::Compliance::Adapters::Response
